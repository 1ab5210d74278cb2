#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/model/clock.h"
#include "core/date.h"

namespace marrowfen {

// Runs an activity about every `interval` seconds, in place of a system scheduler for
// background work. The next run falls due `interval` seconds after the previous run completed
// (after scheduling, for the first); it starts at the first check at or after that time.
// Checks come from a coarse repeating timer at most `tolerance` seconds (and at most five
// minutes) apart and compare the clock's monotonic time with the due time, so time spent
// suspended counts even though timers stop while the machine sleeps, and a wall clock set back
// or forward moves nothing.
//
// One run at a time: no new run starts until the running one's completion has been called.
// Main thread only; the activity runs on the thread of the clock's timers.
class BackgroundScheduler {
public:
    // Marks the run finished. Later calls, and calls after the scheduler is gone or
    // invalidated, do nothing.
    using Completion = std::function<void()>;
    using Activity = std::function<void(Completion)>;

    // Intervals below one second count as one second, so bad settings cannot spin.
    BackgroundScheduler(std::shared_ptr<Clock> clock, std::string identifier, double interval,
                        double tolerance);
    ~BackgroundScheduler();
    BackgroundScheduler(const BackgroundScheduler&) = delete;
    BackgroundScheduler& operator=(const BackgroundScheduler&) = delete;

    const std::string& identifier() const { return identifier_; }
    double interval() const { return interval_; }
    double tolerance() const { return tolerance_; }

    // Starts the schedule (replacing an earlier activity); the first run is due one interval
    // from now.
    void schedule(Activity activity);

    // Stops for good: no further runs; a pending completion becomes a no-op.
    void invalidate();

    // Looks at the clock now and starts the activity if it is due. The timer calls
    // this; a caller that knows the machine just woke up may call it too.
    void check();

    // Time checks are spaced by.
    double checkPeriod() const;

private:
    struct Token {};  // alive while this schedule is; completions hold it weakly

    std::shared_ptr<Clock> clock_;
    std::string identifier_;
    double interval_;
    double tolerance_;
    Activity activity_;
    std::unique_ptr<Timer> timer_;
    std::shared_ptr<Token> token_;
    double due_ = 0;  // on the clock's monotonic time
    bool running_ = false;
};

}  // namespace marrowfen
