#include "app/model/background_scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace marrowfen {

namespace {

constexpr double kMinimumInterval = 1;
constexpr double kLongestCheckPeriod = 300;

double sane(double seconds, double minimum) {
    return std::isfinite(seconds) ? std::max(seconds, minimum) : minimum;
}

}  // namespace

BackgroundScheduler::BackgroundScheduler(std::shared_ptr<Clock> clock, std::string identifier,
                                         double interval, double tolerance)
    : clock_(std::move(clock)),
      identifier_(std::move(identifier)),
      interval_(sane(interval, kMinimumInterval)),
      tolerance_(sane(tolerance, 0)) {}

BackgroundScheduler::~BackgroundScheduler() { invalidate(); }

double BackgroundScheduler::checkPeriod() const {
    // Lateness after the due time is at most one period of awake time: inside the tolerance,
    // and bounded after a wake from sleep.
    return std::clamp(tolerance_, 1.0, std::min(kLongestCheckPeriod, interval_));
}

void BackgroundScheduler::schedule(Activity activity) {
    invalidate();
    activity_ = std::move(activity);
    token_ = std::make_shared<Token>();
    running_ = false;
    due_ = clock_->monotonic() + interval_;
    const double period = checkPeriod();
    timer_ = clock_->repeating(period, period / 2, [this] { check(); });
}

void BackgroundScheduler::invalidate() {
    timer_.reset();
    token_.reset();
    activity_ = nullptr;
    running_ = false;
}

void BackgroundScheduler::check() {
    if (!token_ || running_ || !activity_) return;
    if (clock_->monotonic() < due_) return;
    running_ = true;
    std::weak_ptr<Token> weak = token_;
    auto completion = [this, weak] {
        // The token dies with the schedule, so `this` is only touched while it is alive.
        auto token = weak.lock();
        if (!token || token != token_ || !running_) return;
        running_ = false;
        due_ = clock_->monotonic() + interval_;
    };
    // A copy: the activity may reschedule or invalidate from inside.
    auto activity = activity_;
    activity(completion);
}

}  // namespace marrowfen
