#include "app/model/delayed_calls.h"

namespace marrowfen {

void DelayedCalls::after(double seconds, std::function<void()> call) {
    const uint64_t key = next_++;
    timers_[key] = clock_->singleShot(seconds, [this, key, call = std::move(call)] {
        // The timer is dropped on the next turn, not from inside its own firing.
        QMetaObject::invokeMethod(owner_, [this, key] { timers_.erase(key); }, Qt::QueuedConnection);
        call();
    });
}

}  // namespace marrowfen
