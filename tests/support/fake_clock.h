#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "app/model/clock.h"

namespace marrowfen::testing {

// A clock the test moves by hand. advance() fires every timer that falls due on the way, in
// time order, with now() set to each timer's due time while it runs. Timers and monotonic()
// follow the time that passes: set() jumps forward as a wake from sleep does (the monotonic
// clock counts sleep too), setWall() moves the wall clock alone, as the user setting it does.
// now() may be read from any thread, as a scan thread does; timers and advance() belong to
// the test's thread.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Date start = Date::fromUnix(1'800'000'000)) : now_(start) {}

    Date now() const override {
        std::lock_guard lock(nowLock_);
        return now_;
    }
    double monotonic() const override {
        std::lock_guard lock(nowLock_);
        return monotonic_;
    }
    void set(Date date) {  // jumps without firing (a wake from sleep)
        std::lock_guard lock(nowLock_);
        monotonic_ += std::max(0.0, date.since(now_));
        now_ = date;
    }
    void setWall(Date date) {
        std::lock_guard lock(nowLock_);
        now_ = date;
    }

    std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> fire) override {
        return add(seconds, 0, std::move(fire));
    }
    std::unique_ptr<Timer> repeating(double interval, double /*tolerance*/,
                                     std::function<void()> fire) override {
        return add(interval, interval, std::move(fire));
    }

    void advance(double seconds) {
        const double end = monotonic() + seconds;
        for (;;) {
            auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
                return std::pair(a.second.due, a.first) < std::pair(b.second.due, b.first);
            });
            if (next == timers_.end() || next->second.due > end) break;
            pass(next->second.due);
            auto fire = next->second.fire;
            if (next->second.interval > 0) {
                next->second.due += next->second.interval;
            } else {
                timers_.erase(next);
            }
            fire();
        }
        pass(end);
    }

    size_t pendingTimers() const { return timers_.size(); }

private:
    struct Entry {
        double due = 0;  // on the monotonic clock
        double interval = 0;
        std::function<void()> fire;
    };
    class Handle final : public Timer {
    public:
        Handle(FakeClock* clock, uint64_t id) : clock_(clock), id_(id) {}
        ~Handle() override { cancel(); }
        void cancel() override {
            if (clock_) clock_->timers_.erase(id_);
            clock_ = nullptr;
        }

    private:
        FakeClock* clock_;
        uint64_t id_;
    };

    // Both clocks move on to `monotonic`, never back.
    void pass(double until) {
        std::lock_guard lock(nowLock_);
        if (until <= monotonic_) return;
        now_ = now_.adding(until - monotonic_);
        monotonic_ = until;
    }

    std::unique_ptr<Timer> add(double seconds, double interval, std::function<void()> fire) {
        const uint64_t id = nextID_++;
        timers_[id] = Entry{monotonic() + std::max(0.0, seconds), std::max(0.0, interval), std::move(fire)};
        return std::make_unique<Handle>(this, id);
    }

    mutable std::mutex nowLock_;
    Date now_;
    double monotonic_ = 0;
    uint64_t nextID_ = 1;
    std::map<uint64_t, Entry> timers_;
};

}  // namespace marrowfen::testing
