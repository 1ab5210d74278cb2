// The background-activity scheduler on a hand-moved clock, suspend included.

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "app/model/background_scheduler.h"
#include "support/fake_clock.h"

using marrowfen::BackgroundScheduler;
using marrowfen::Date;
using marrowfen::testing::FakeClock;

namespace {

// In seconds, the unit the clock is advanced in: six hours make 21600.
constexpr double kInterval = 6 * 3600.0;
// The most a run may start late: 5400 seconds, an hour and a half.
constexpr double kTolerance = kInterval / 4;

// Records each run's start time and keeps its completion for the test to call.
struct Recorder {
    std::vector<Date> runs;
    // Holding this uncalled keeps a run unfinished for as long as the test wants.
    BackgroundScheduler::Completion pending;
    bool completeAtOnce = false;

    // The returned function captures this recorder by address, so the recorder must not move and
    // must outlive the scheduler. The tests declare it first, so it is destroyed last.
    BackgroundScheduler::Activity activity() {
        return [this](BackgroundScheduler::Completion done) {
            runs.push_back(clock->now());
            if (completeAtOnce)
                done();
            else
                pending = std::move(done);
        };
    }
    // Stands last because the tests fill the struct by position; it must be set before the first
    // run reads it.
    std::shared_ptr<FakeClock> clock;
};

}  // namespace

class BackgroundSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunComesOneIntervalLaterWithinTolerance() {
        auto clock = std::make_shared<FakeClock>();
        const Date start = clock->now();
        Recorder rec{{}, {}, false, clock};
        BackgroundScheduler scheduler(clock, "app.marrowfen.scan", kInterval, kTolerance);
        // The lateness allowed below rests on this: a due run waits at most one check period to be
        // noticed.
        QVERIFY(scheduler.checkPeriod() <= kTolerance);
        scheduler.schedule(rec.activity());

        // At 21599 seconds the run is still one second early.
        clock->advance(kInterval - 1);
        QCOMPARE(rec.runs.size(), size_t(0));
        // Brings the total to one interval plus one check period, so a check falls at or after the
        // due time wherever the checks happen to land.
        clock->advance(1 + scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(1));
        const double at = rec.runs[0].since(start);
        QVERIFY(at >= kInterval);
        QVERIFY(at <= kInterval + kTolerance);
    }

    void oneRunAtATimeAndNextIntervalCountsFromCompletion() {
        auto clock = std::make_shared<FakeClock>();
        Recorder rec{{}, {}, false, clock};
        BackgroundScheduler scheduler(clock, "app.marrowfen.scan", kInterval, kTolerance);
        scheduler.schedule(rec.activity());
        clock->advance(kInterval + scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(1));

        // Still running two intervals later: nothing new starts.
        clock->advance(2 * kInterval);
        QCOMPARE(rec.runs.size(), size_t(1));

        // More than three intervals after scheduling. Counting from the start of the first run
        // would make the next one overdue already, and the check one second before the interval
        // ends would see it.
        const Date completedAt = clock->now();
        // A copy, so that it can be called twice whatever becomes of the recorder's own.
        auto done = rec.pending;
        done();
        done();  // a second call changes nothing
        clock->advance(kInterval - 1);
        QCOMPARE(rec.runs.size(), size_t(1));
        clock->advance(1 + scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(2));
        QVERIFY(rec.runs[1].since(completedAt) >= kInterval);
    }

    void timeAsleepCounts() {
        auto clock = std::make_shared<FakeClock>();
        Recorder rec{{}, {}, true, clock};
        BackgroundScheduler scheduler(clock, "app.marrowfen.scan", kInterval, kTolerance);
        scheduler.schedule(rec.activity());
        clock->advance(3600);

        // Seven hours asleep: no timer ran meanwhile, the wall clock jumped.
        clock->set(clock->now().adding(7 * 3600));
        // The jump itself fires no timer, so the overdue run waits for the next check.
        QCOMPARE(rec.runs.size(), size_t(0));
        clock->advance(scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(1));  // one run, not one per missed interval

        // Woken before the due time: still waits for it.
        clock->set(clock->now().adding(kInterval / 2));
        clock->advance(scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(1));
    }

    // Intervals are measured on the monotonic clock: the wall clock set back two days (or
    // forward) neither delays the next run nor brings it early.
    void wallClockChangesMoveNothing_data() {
        // Seconds added to the wall clock. Two days are eight intervals, so a schedule that
        // followed the wall clock would clearly run too soon or too late.
        QTest::addColumn<double>("jump");
        QTest::addRow("set back two days") << -48 * 3600.0;
        QTest::addRow("set forward two days") << 48 * 3600.0;
    }

    void wallClockChangesMoveNothing() {
        QFETCH(double, jump);
        auto clock = std::make_shared<FakeClock>();
        Recorder rec{{}, {}, true, clock};
        BackgroundScheduler scheduler(clock, "app.marrowfen.scan", kInterval, kTolerance);
        scheduler.schedule(rec.activity());
        clock->advance(3600);
        const double before = clock->monotonic();
        clock->setWall(clock->now().adding(jump));
        // Makes sure the fake moved the wall clock alone; otherwise the rest would prove nothing.
        QCOMPARE(clock->monotonic(), before);
        // With the first hour this makes 21599 seconds of monotonic time.
        clock->advance(kInterval - 3600 - 1);
        QCOMPARE(rec.runs.size(), size_t(0));
        clock->advance(1 + scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(1));  // about one interval after scheduling
        // And the next one interval after that run completed.
        clock->advance(kInterval + scheduler.checkPeriod());
        QCOMPARE(rec.runs.size(), size_t(2));
    }

    void invalidatedOrDestroyedNeverRunsAndLateCompletionIsHarmless() {
        auto clock = std::make_shared<FakeClock>();
        Recorder rec{{}, {}, false, clock};
        {
            BackgroundScheduler scheduler(clock, "app.marrowfen.scan", kInterval, kTolerance);
            scheduler.schedule(rec.activity());
            clock->advance(kInterval + scheduler.checkPeriod());
            QCOMPARE(rec.runs.size(), size_t(1));
        }
        // Destroying the scheduler must take its timer off the clock.
        QCOMPARE(clock->pendingTimers(), size_t(0));
        rec.pending();  // the scheduler is gone

        // The recorder is reused, so its count starts at one and must stay there.
        BackgroundScheduler scheduler(clock, "app.marrowfen.scan", kInterval, kTolerance);
        scheduler.schedule(rec.activity());
        scheduler.invalidate();
        clock->advance(3 * kInterval);
        QCOMPARE(rec.runs.size(), size_t(1));
    }

    void nonsenseIntervalsDoNotSpin_data() {
        QTest::addColumn<double>("interval");
        QTest::addRow("zero") << 0.0;
        QTest::addRow("negative") << -3600.0;
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    }

    void nonsenseIntervalsDoNotSpin() {
        QFETCH(double, interval);
        auto clock = std::make_shared<FakeClock>();
        Recorder rec{{}, {}, true, clock};
        // The tolerance is just as odd as the interval: 0, -900 or not a number.
        BackgroundScheduler scheduler(clock, "app.marrowfen.scan", interval, interval / 4);
        // This also rejects not-a-number, since any comparison with it is false.
        QVERIFY(scheduler.interval() >= 1);
        scheduler.schedule(rec.activity());
        clock->advance(10);
        // Runs complete at once here, so only the interval spaces them: at one second or more, ten
        // seconds hold at most ten.
        QVERIFY(rec.runs.size() <= 10);
    }
};

QTEST_GUILESS_MAIN(BackgroundSchedulerTest)
#include "background_scheduler_test.moc"
