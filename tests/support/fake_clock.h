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
// time order, with now() set to each timer's due time while it runs. now() may be read from
// any thread, as a scan thread does; timers and advance() belong to the test's thread.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Date start = Date::fromUnix(1'800'000'000)) : now_(start) {}

    Date now() const override {
        std::lock_guard lock(nowLock_);
        return now_;
    }
    void set(Date date) {  // jumps without firing (a wake from sleep)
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
        const Date end = now().adding(seconds);
        for (;;) {
            auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
                return std::pair(a.second.due, a.first) < std::pair(b.second.due, b.first);
            });
            if (next == timers_.end() || next->second.due > end) break;
            set(std::max(now(), next->second.due));
            auto fire = next->second.fire;
            if (next->second.interval > 0) {
                next->second.due = next->second.due.adding(next->second.interval);
            } else {
                timers_.erase(next);
            }
            fire();
        }
        set(end);
    }

    size_t pendingTimers() const { return timers_.size(); }

private:
    struct Entry {
        Date due;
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

    std::unique_ptr<Timer> add(double seconds, double interval, std::function<void()> fire) {
        const uint64_t id = nextID_++;
        timers_[id] = Entry{now().adding(std::max(0.0, seconds)), std::max(0.0, interval), std::move(fire)};
        return std::make_unique<Handle>(this, id);
    }

    mutable std::mutex nowLock_;
    Date now_;
    uint64_t nextID_ = 1;
    std::map<uint64_t, Entry> timers_;
};

}  // namespace marrowfen::testing
