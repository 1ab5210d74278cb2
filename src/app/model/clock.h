#pragma once

#include <functional>
#include <memory>

#include "core/date.h"

namespace marrowfen {

// A running timer. Destroying the handle (or calling cancel) stops it; after that the
// callback is never called again.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
};

// The model's only source of time, so tests can run hours of timers in microseconds.
// Timers fire on the thread that made them, which for the model is the main thread.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time: it keeps counting while the machine sleeps. Safe from any thread (the
    // scan thread stamps its snapshot with it).
    virtual Date now() const = 0;

    // Seconds on a clock that never goes back, whatever the wall clock is set to, and also
    // counts while the machine sleeps: for measuring intervals. Only differences mean anything.
    // A clock that does not say follows now(). Safe from any thread.
    virtual double monotonic() const { return now().unix(); }

    // Calls `fire` once, `seconds` from now.
    virtual std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> fire) = 0;

    // Calls `fire` every `interval` seconds. `tolerance` is how late a tick may come so the
    // system can bundle wake-ups.
    virtual std::unique_ptr<Timer> repeating(double interval, double tolerance,
                                             std::function<void()> fire) = 0;

    // The real clock: QDateTime for now(), QTimer for timers.
    static std::shared_ptr<Clock> system();
};

}  // namespace marrowfen
