#include <QTimer>

#include <cmath>
#include <time.h>

#include "app/model/clock.h"

namespace marrowfen {
namespace {

class QtTimer final : public Timer {
public:
    QtTimer(double seconds, bool repeat, double tolerance, std::function<void()> fire) {
        const double ms = std::max(0.0, seconds) * 1000.0;
        // Limited to what an int can hold before the cast, which would otherwise be undefined: 1.5
        // seconds gives 1500, a negative delay gives 0, and one beyond about 24.8 days fires at
        // that limit.
        timer_.setInterval(static_cast<int>(std::min(ms, 2147483647.0)));
        timer_.setSingleShot(!repeat);
        // QTimer has no tolerance; a coarse timer may slip by about 5 %, which a tolerance of a
        // third of the interval allows.
        timer_.setTimerType(repeat && tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(fire));
        timer_.start();
    }
    void cancel() override { timer_.stop(); }

private:
    QTimer timer_;
};

class SystemClock final : public Clock {
public:
    Date now() const override { return Date::now(); }
    double monotonic() const override {
        // The boot-time clock counts suspended time, which the plain monotonic clock does not.
        timespec t{};
        ::clock_gettime(CLOCK_BOOTTIME, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    std::unique_ptr<Timer> singleShot(double seconds, std::function<void()> fire) override {
        return std::make_unique<QtTimer>(seconds, false, 0, std::move(fire));
    }
    std::unique_ptr<Timer> repeating(double interval, double tolerance,
                                     std::function<void()> fire) override {
        return std::make_unique<QtTimer>(interval, true, tolerance, std::move(fire));
    }
};

}  // namespace

std::shared_ptr<Clock> Clock::system() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace marrowfen
