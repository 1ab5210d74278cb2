#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/model/clock.h"

namespace marrowfen {

// Calls made later on the model's clock, owned by one QObject of the model: once the owner is
// gone (and this with it), no call happens. Main thread only.
class DelayedCalls {
public:
    DelayedCalls(std::shared_ptr<Clock> clock, QObject* owner) : clock_(std::move(clock)), owner_(owner) {}

    // Calls `call` on the main thread `seconds` from now.
    void after(double seconds, std::function<void()> call);

private:
    std::shared_ptr<Clock> clock_;
    QObject* owner_;
    std::map<uint64_t, std::unique_ptr<Timer>> timers_;
    uint64_t next_ = 0;
};

}  // namespace marrowfen
