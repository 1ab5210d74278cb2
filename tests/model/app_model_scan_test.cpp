// The scan pipeline and the background scheduler, through the model, on a fake clock.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <variant>

#include "app/model/background_scheduler.h"
#include "model_harness.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::snapshotOf;
using marrowfen::testing::settle;

namespace {

// In seconds, the unit the fake clock's advance() takes, so 6 * hour is 21,600.
constexpr double hour = 3600;
constexpr int64_t MB = 1'000'000;

// The model as the tests here want it: no notifications, no change history.
void quiet(ModelServices& services) {
    services.notifier = nullptr;
    services.changeHistory = nullptr;
    services.followScanRoot = nullptr;
}

// For tests that finish scans by hand: a scan starts no walk, so none saves behind the test's back.
void handFinished(ModelServices& services) {
    // Builds on quiet(), so these tests have no notifier and no change history either.
    quiet(services);
    // The job is dropped, so progress stays up until the test calls finish() itself, passing the
    // pipeline's current cancel flag along with the outcome it wants delivered.
    services.startScan = [](ScanJob, auto, auto) {};
}

// Waits until the running scan has been installed (or dropped).
bool scanEnds(AppModel& m) {
    // qWaitFor keeps the event loop running, which lets the outcome of the walk be delivered. It
    // returns at once when nothing is running, and after 20 seconds it gives up and the function
    // returns false.
    const bool ended = QTest::qWaitFor([&] { return !m.scanning()->progress(); }, 20000);
    settle();
    return ended;
}

// A snapshot of `root` taken `ageHours` before now.
Snapshot snapshotAged(const std::string& root, const marrowfen::testing::FakeClock& clock, double ageHours) {
    // The age is turned into a negative offset in seconds: 2.5 hours becomes -9,000. The single 30
    // MB file gives the tree a size other than zero.
    return snapshotOf(folder(root, {file("a.bin", 30 * MB)}), clock.now().adding(-ageHours * hour));
}

// Counts the scans started: each start makes progress appear.
class ScanStarts {
public:
    // The lambda captures this and the model by reference, so the model must outlive the counter.
    // Using guard_ as the context object ends the connection when the counter is destroyed.
    explicit ScanStarts(AppModel& m) {
        QObject::connect(m.scanning(), &ScanPipeline::scanProgressChanged, &guard_, [this, &m] {
            const bool now = m.scanning()->hasScanProgress();
            // The signal also fires for later reports of the same scan, so only the step from no
            // progress to some progress counts. Three reports from one scan still add one.
            if (now && !running_) ++count_;
            running_ = now;
        });
        // A scan already under way when the counter is made is not counted. schedulerTickRules
        // depends on this, because it starts its held scan first and counts afterwards.
        running_ = m.scanning()->hasScanProgress();
    }
    int count() const { return count_; }

private:
    QObject guard_;
    bool running_ = false;
    int count_ = 0;
};

// Runs the scheduler's next tick: moves the clock to one interval after `scheduledAt`
// (plus one check) and lets the posted tick run.
void tick(ModelHarness& h, Date scheduledAt, double interval) {
    // Needs scheduleBackgroundScans() to have run before, since the scheduler is used here without
    // a null check.
    const auto* scheduler = h.model->scanning()->scheduler();
    const double target = interval + scheduler->checkPeriod();
    // Only the time still missing is added. If the test has already moved 21,540 of 21,600
    // seconds, this advances 60 seconds plus one check period. The lower bound of zero keeps the
    // clock from going backwards.
    h.clock->advance(std::max(0.0, target - h.clock->now().since(scheduledAt)));
    // The timer only posts the tick, so without this the scan would not have started when the
    // caller looks.
    QCoreApplication::processEvents();
}

}  // namespace

// Slots ending in _data supply the rows for the slot of the same name, which runs once per row.
// Unless a test replaces startScan, scans really walk the harness's temporary tree; only the clock
// is fake.
class AppModelScanTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the default locale, so that text formatted through QLocale does not depend on the
    // machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void schedulerTickRules_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("running");
        QTest::addColumn<double>("ageHours");  // negative: no snapshot
        QTest::addColumn<bool>("otherRoot");
        QTest::addColumn<bool>("scans");
        QTest::addRow("not started") << false << false << 5.0 << false << false;
        QTest::addRow("a scan is running") << true << true << 5.0 << false << false;
        // The interval is six hours, so the limit lies at three. The snapshot ages by another
        // minute and one check period before the tick, and 2.5 hours leaves room for that.
        QTest::addRow("younger than half the interval") << true << false << 2.5 << false << false;
        QTest::addRow("older than half the interval") << true << false << 3.1 << false << true;
        QTest::addRow("no snapshot") << true << false << -1.0 << false << true;
        // Half an hour is well below the limit, so only the root "/", which differs from the home
        // folder being scanned, can make this one scan.
        QTest::addRow("fresh, but of the other scope's root") << true << false << 0.5 << true << true;
    }

    void schedulerTickRules() {
        QFETCH(bool, started);
        QFETCH(bool, running);
        QFETCH(double, ageHours);
        QFETCH(bool, otherRoot);
        QFETCH(bool, scans);
        // Declared before the harness because the startScan lambda keeps a reference to it, so it
        // has to live longer than the model.
        bool hold = running;  // the first scan never ends by itself
        ModelHarness h(std::nullopt, [&](ModelServices& services) {
            quiet(services);
            services.startScan = [&hold](ScanJob job, auto progress, auto finished) {
                // exchange() returns the old value and leaves false behind. With running set, the
                // first start is swallowed and its progress stays up; every later start is a real
                // walk.
                if (!std::exchange(hold, false)) ScanJob::start(std::move(job), std::move(progress), std::move(finished));
            };
        });
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(started);
        const Date scheduledAt = h.clock->now();
        m.scanning()->scheduleBackgroundScans();
        const double interval = 6 * hour;
        QCOMPARE(m.scanning()->scheduler()->interval(), interval);
        // A quarter of the interval: 1.5 hours for six.
        QCOMPARE(m.scanning()->scheduler()->tolerance(), interval / 4);

        // Stops a minute short of the interval, so the snapshot and the held scan are in place
        // before the tick can come.
        h.clock->advance(interval - 60);
        if (ageHours >= 0) marrowfen::testing::install(m, snapshotAged(otherRoot ? "/" : h.home, *h.clock, ageHours));
        if (running) m.scanning()->scan();
        // Made after the held scan has started, so that scan is not mistaken for one begun by the
        // tick.
        ScanStarts starts(m);
        tick(h, scheduledAt, interval);
        QCOMPARE(starts.count() > 0, scans);
        // Rows that scan are done here. What follows is for the rows where the tick declined to
        // scan.
        if (scans) {
            QVERIFY(scanEnds(m));
            return;
        }
        // A tick that declines must not leave its run open, or the scheduler would go on waiting
        // for a scan that never comes.
        QVERIFY(!m.scanning()->backgroundRunPending());

        // The activity was completed at once: the next tick comes, and now it scans.
        const Date again = h.clock->now();
        // This and the next two calls remove each reason a row had for declining: not started, a
        // scan in the way, or a snapshot that is too fresh. The hold is used up by now, so the
        // coming scan is a real one.
        m.prefs()->setHasStarted(true);
        m.scanning()->cancelScan();
        marrowfen::testing::clearSnapshot(m);
        tick(h, again, interval);
        QVERIFY(starts.count() > 0);
        QVERIFY(scanEnds(m));
    }

    void timeAsleepCountsTowardsTheNextTick() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(true);
        m.scanning()->scheduleBackgroundScans();
        ScanStarts starts(m);
        h.clock->advance(hour);
        // set() moves the time without firing timers, unlike advance(). Seven hours have now
        // passed on the clock, but the scheduler has only seen one.
        h.clock->set(h.clock->now().adding(6 * hour));  // suspended: no timer ran
        QCoreApplication::processEvents();
        QCOMPARE(starts.count(), 0);
        // The next check compares clock times instead of adding up its own timer runs, so a single
        // check period is enough to notice that the six hours are over.
        h.clock->advance(m.scanning()->scheduler()->checkPeriod());
        QCoreApplication::processEvents();
        QVERIFY(starts.count() > 0);
        QVERIFY(scanEnds(m));
    }

    void activityCompletesWhenItsScanLandsOrIsCancelled() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(true);
        const double interval = 6 * hour;
        Date scheduledAt = h.clock->now();
        m.scanning()->scheduleBackgroundScans();

        tick(h, scheduledAt, interval);
        QVERIFY(m.scanning()->progress());
        // The run stays open for as long as its scan is going, and is closed only when that scan
        // lands or is cancelled.
        QVERIFY(m.scanning()->backgroundRunPending());
        QVERIFY(scanEnds(m));
        QVERIFY(m.snapshots()->shown());
        QVERIFY(!m.scanning()->backgroundRunPending());

        // Completed: one interval later the snapshot is stale again and the next tick scans.
        scheduledAt = h.clock->now();
        ScanStarts starts(m);
        // By this tick the snapshot is over six hours old, past the three-hour limit, so the
        // scheduler scans again.
        tick(h, scheduledAt, interval);
        QVERIFY(m.scanning()->progress());
        QVERIFY(m.scanning()->backgroundRunPending());
        m.scanning()->cancelScan();
        // Checked before any event is processed: cancelScan() itself closes the run and clears
        // progress and flag, without waiting for the walk to notice.
        QVERIFY(!m.scanning()->backgroundRunPending());
        QVERIFY(!m.scanning()->progress());
        QVERIFY(!m.scanning()->cancelFlag());
        settle();
    }

    void schedulerIsReplacedOnlyWhenTheIntervalChanges() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.scanning()->scheduleBackgroundScans();
        const auto* first = m.scanning()->scheduler();
        QVERIFY(first);
        QCOMPARE(first->identifier(), std::string("app.marrowfen.scan"));
        m.prefs()->setWarningThresholdGB(30);
        m.scanning()->scheduleBackgroundScans();
        // The warning threshold has no bearing on the schedule, so scheduling again keeps the very
        // same object.
        QCOMPARE(m.scanning()->scheduler(), first);
        m.prefs()->setScanIntervalHours(12);
        m.scanning()->scheduleBackgroundScans();
        QVERIFY(m.scanning()->scheduler() != first);
        QCOMPARE(m.scanning()->scheduler()->interval(), 12 * hour);
        QCOMPARE(m.scanning()->scheduler()->tolerance(), 3 * hour);
    }

    // The setting is stored unchecked; zero or less must not become back-to-back scans.
    void nonPositiveIntervalCountsAsOneHour_data() {
        // qint64 matches the type the test fetches; QFETCH fails on a column of another type.
        QTest::addColumn<qint64>("hours");
        QTest::addRow("zero") << qint64(0);
        QTest::addRow("negative") << qint64(-6);
    }

    void nonPositiveIntervalCountsAsOneHour() {
        QFETCH(qint64, hours);
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(true);
        m.prefs()->setScanIntervalHours(hours);
        m.scanning()->scheduleBackgroundScans();
        QCOMPARE(m.scanning()->scheduler()->interval(), hour);
        ScanStarts starts(m);
        // One second short of the hour. A tick here would mean the interval had been taken as
        // shorter than the one-hour floor.
        h.clock->advance(hour - 1);
        QCoreApplication::processEvents();
        QCOMPARE(starts.count(), 0);
        h.clock->advance(1 + m.scanning()->scheduler()->checkPeriod());
        QCoreApplication::processEvents();
        QVERIFY(starts.count() > 0);
        QVERIFY(scanEnds(m));

        // No scan follows right behind the first.
        const int before = starts.count();
        // Twenty-five minutes is short of the next hourly tick and also below half the one-hour
        // interval, so neither the schedule nor the snapshot's age calls for a scan.
        h.clock->advance(25 * 60);
        QCoreApplication::processEvents();
        QCOMPARE(starts.count(), before);
    }

    void scanOfTheHomeFolderIsInstalledAndListed() {
        ::testing::XdgGuard xdg;
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        h.tree.file("home/Downloads/big.bin", 25 * MB);
        h.tree.file("home/notes.txt", 100);
        // Used space is 500,000 MB less 100,000 MB free, which is the 400,000 MB expected below.
        h.reading = VolumeStatus{"data", 500'000 * MB, 100'000 * MB};
        m.space()->refreshVolume();

        // Real milliseconds, because the fake clock stands still while the walk runs and could not
        // show how far apart the reports are.
        QElapsedTimer elapsed;
        elapsed.start();
        std::vector<qint64> progressTimes;
        connect(m.scanning(), &ScanPipeline::scanProgressChanged, this, [&] {
            // The change that clears progress at the end is not a report and would distort the
            // spacing, so it is left out.
            if (m.scanning()->progress()) progressTimes.push_back(elapsed.elapsed());
        });
        ScanStarts starts(m);
        const int64_t revision = m.snapshots()->revision();
        m.scanning()->scan();
        m.scanning()->scan();  // a scan is current: nothing happens
        QCOMPARE(starts.count(), 1);
        QCOMPARE(m.scanning()->expectedBytes(), 400'000 * MB);  // no comparable snapshot: the used space
        QCOMPARE(m.scanning()->scanStartedAt(), std::optional<Date>(h.clock->now()));
        QVERIFY(m.scanning()->progress());
        QVERIFY(scanEnds(m));

        QVERIFY(m.snapshots()->shown());
        QCOMPARE(m.snapshots()->shown()->rootPath(), h.home);
        QCOMPARE(m.snapshots()->shown()->fileCount, int64_t(2));
        QVERIFY(m.snapshots()->shown()->node(h.home + "/Downloads/big.bin"));
        // One scan makes one revision; the ignored second scan() call adds nothing.
        QCOMPARE(m.snapshots()->revision(), revision + 1);
        QVERIFY(!marrowfen::testing::message(m));
        QCOMPARE(m.snapshots()->entries().size(), size_t(1));
        // Stored entries carry whole seconds while the snapshot in memory keeps its fraction, so
        // the two dates match only after rounding down.
        QCOMPARE(m.snapshots()->entries().front().date.sinceReference, std::floor(m.snapshots()->shown()->date.sinceReference));
        QVERIFY(!m.scanning()->cancelFlag());
        // The first report (the zero totals at the start) and every later one are spaced.
        for (size_t i = 2; i < progressTimes.size(); ++i) QVERIFY(progressTimes[i] - progressTimes[i - 1] > 500);

        // The next scan expects the size of the snapshot of the same root.
        m.scanning()->scan();
        QCOMPARE(m.scanning()->expectedBytes(), m.snapshots()->shown()->root.size);
        QVERIFY(scanEnds(m));
    }

    void cancelledScansLateOutcomeIsDropped() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        h.tree.file("home/a.bin", 25 * MB);
        QSignalSpy snapshots(m.snapshots(), &SnapshotHistory::snapshotChanged);
        m.scanning()->scan();
        // Taken before cancelling because cancelScan() clears the pipeline's own reference. The
        // flag also serves as the scan's identity: finish() is given it to tell which scan an
        // outcome belongs to.
        const CancelFlagRef first = m.scanning()->cancelFlag();
        m.scanning()->cancelScan();
        QVERIFY(first->value());
        QVERIFY(!m.scanning()->progress());
        QVERIFY(!m.scanning()->cancelFlag());
        m.scanning()->scan();
        const CancelFlagRef second = m.scanning()->cancelFlag();
        // Each scan needs a flag of its own. A shared one would leave the new scan cancelled from
        // the start, or let the old outcome pass as current.
        QVERIFY(second && second != first);
        QVERIFY(scanEnds(m));
        // Two scans were started but only the second was installed, so the signal fired once.
        QCOMPARE(snapshots.size(), 1);

        // However late it comes, the old scan's outcome changes nothing.
        const SnapshotRef shown = m.snapshots()->shown();
        const int64_t revision = m.snapshots()->revision();
        m.scanning()->scan();
        // Both a snapshot and a message are passed while a third scan is current, so accepting any
        // part of the outcome would show up in the checks below.
        m.scanning()->finish(snapshotAged("/elsewhere", *h.clock, 0), QStringLiteral("Couldn't scan ~."), first);
        QVERIFY(m.scanning()->progress());
        QCOMPARE(m.snapshots()->shown(), shown);
        QCOMPARE(m.snapshots()->revision(), revision);
        QVERIFY(!marrowfen::testing::message(m));
        QVERIFY(scanEnds(m));
    }

    void unreadableRootShowsOneLineAndKeepsTheSnapshot() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        marrowfen::testing::install(m, snapshotAged(h.home, *h.clock, 1));
        const SnapshotRef shown = m.snapshots()->shown();
        // The pipeline picks up the changed home folder at the next scan, which then has a root
        // that does not exist.
        h.home = h.tree.at("missing");  // the home folder went away
        m.scanning()->scan();
        QVERIFY(scanEnds(m));
        QCOMPARE(marrowfen::testing::message(m), std::optional<QString>(QStringLiteral("Couldn't scan ~.")));
        // Compares references, so the old snapshot must be the same object and not an equal copy.
        QCOMPARE(m.snapshots()->shown(), shown);
    }

    void installingKeepsAListedBaselineElseTheDefault_data() {
        QTest::addColumn<int>("baseline");  // index into the stored entries (newest first); -1: one not listed
        QTest::addColumn<int>("expected");
        QTest::addRow("listed older entry stays") << 3 << 3;
        // Entry 0 is the scan just finished, and comparing it with itself would show no growth.
        // The default picks entry 2, which is 24 hours old.
        QTest::addRow("the newest entry is replaced") << 0 << 2;
        QTest::addRow("an entry pruned away is replaced") << -1 << 2;
    }

    void installingKeepsAListedBaselineElseTheDefault() {
        QFETCH(int, baseline);
        QFETCH(int, expected);
        ModelHarness h(std::nullopt, handFinished);
        AppModel& m = *h.model;
        const SnapshotStore store(h.storeFolder());
        // With the fresh snapshot saved later, the store lists ages 0, 2, 24 and 50 hours as
        // indexes 0 to 3.
        for (double age : {50.0, 24.0, 2.0}) QVERIFY(std::holds_alternative<SnapshotStore::Entry>(store.save(snapshotAged(h.home, *h.clock, age))));
        marrowfen::testing::install(m, snapshotAged(h.home, *h.clock, 2));
        m.navigation()->setFolderPath(QString::fromStdString(h.home + "/Downloads"));

        m.scanning()->scan();
        const CancelFlagRef flag = m.scanning()->cancelFlag();
        Snapshot fresh = snapshotAged(h.home, *h.clock, 0);
        // finish() does not save; normally the walk has done so by then. With the walk switched
        // off, the test must write the file itself or the new entry would be missing from the
        // list.
        QVERIFY(std::holds_alternative<SnapshotStore::Entry>(store.save(fresh)));
        const auto entries = store.entries();  // now, 2, 24 and 50 hours old
        QCOMPARE(entries.size(), size_t(4));
        m.snapshots()->setBaselineEntry(baseline >= 0 ? entries[size_t(baseline)]
                                         : SnapshotStore::Entry{Date::fromUnix(1), "/gone/1.json"});
        m.scanning()->finish(fresh, std::nullopt, flag);
        QCOMPARE(m.snapshots()->entries(), entries);
        QVERIFY(m.snapshots()->baselineEntry());
        QVERIFY(*m.snapshots()->baselineEntry() == entries[size_t(expected)]);
        QCOMPARE(m.navigation()->folderPath(), QString::fromStdString(h.home + "/Downloads"));  // same root
        settle();

        // A result of another root resets the folder shown.
        m.scanning()->scan();
        // The current flag is required here, as an outcome with any other would be dropped and the
        // folder path left as it was.
        m.scanning()->finish(snapshotAged("/", *h.clock, 0), std::nullopt, m.scanning()->cancelFlag());
        QVERIFY(m.navigation()->folderPath().isEmpty());
        settle();
    }

    void failedSaveShowsItsTextButInstallsTheSnapshot() {
        ModelHarness h(std::nullopt, handFinished);
        AppModel& m = *h.model;
        m.scanning()->scan();
        const Snapshot fresh = snapshotAged(h.home, *h.clock, 0);
        // The text stands for a save that failed after a good walk, so message and snapshot arrive
        // together and neither may suppress the other.
        m.scanning()->finish(fresh, QStringLiteral("Couldn't save scan results: disk full"), m.scanning()->cancelFlag());
        QCOMPARE(marrowfen::testing::message(m), std::optional<QString>(QStringLiteral("Couldn't save scan results: disk full")));
        QVERIFY(m.snapshots()->shown());
        QCOMPARE(m.snapshots()->shown()->root, fresh.root);
        // Nothing was written to the store, so the history stays empty although a snapshot is
        // shown.
        QVERIFY(m.snapshots()->entries().empty());
        settle();
    }

    void pathsEditedDuringTheScanAreMeasuredAgain() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        h.tree.file("home/keep/a.bin", 25 * MB);
        h.tree.file("home/drop/b.bin", 25 * MB);
        m.scanning()->scan();
        QVERIFY(scanEnds(m));
        QVERIFY(m.snapshots()->shown()->node(h.home + "/drop"));

        // File names come from the scan's date in whole seconds. Without a step of the clock the
        // second save could land on the first file, and the wait for two entries would never end.
        h.clock->advance(10);
        m.scanning()->scan();
        // While it runs, a clean-up patches the shown snapshot.
        m.snapshots()->applyEdit(h.home + "/drop", [&](Snapshot& s) { return s.remove(h.home + "/drop/b.bin"); });
        // The folder passed to applyEdit() is recorded, not the file removed inside it, so the
        // whole folder is measured again.
        QVERIFY(m.scanning()->editedDuringScan().count(h.home + "/drop"));
        // The walk ends (its file is saved) before the folder changes again; its outcome waits
        // in the event queue meanwhile.
        const SnapshotStore store(h.storeFolder());
        // Sleeps for up to 20 seconds in all instead of using qWaitFor, which would process events
        // and install the outcome before c.bin exists.
        for (int i = 0; i < 2000 && store.entries().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCOMPARE(store.entries().size(), size_t(2));
        // Written after the walk has ended, so its result cannot contain this file. Only measuring
        // the folder again can bring it in.
        h.tree.file("home/drop/c.bin", 30 * MB);
        QVERIFY(scanEnds(m));
        QVERIFY(m.scanning()->editedDuringScan().empty());
        // The new measurement may arrive after the scan itself has ended, so the check is retried
        // while events are processed.
        QTRY_VERIFY(m.snapshots()->shown()->node(h.home + "/drop/c.bin") != nullptr);
        settle();
    }

    void fractionAndTimeLeft_data() {
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("counted");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("fraction");  // negative: none
        QTest::addColumn<double>("left");      // negative: none
        QTest::addRow("nothing expected") << qint64(0) << qint64(10) << 60.0 << -1.0 << -1.0;
        // 150 of 100 is held at 0.99, so a scan that outgrows its estimate never looks finished.
        // The time left is then 0.01 * 60 / 0.99, about 0.6 seconds.
        QTest::addRow("beyond the expectation") << qint64(100) << qint64(150) << 60.0 << 0.99 << (0.01 * 60 / 0.99);
        // Both limits are exclusive: a fraction of 0.03 or an elapsed time of five seconds, as in
        // the next row, still gives no estimate.
        QTest::addRow("fraction exactly 0.03") << qint64(100) << qint64(3) << 60.0 << 0.03 << -1.0;
        QTest::addRow("five seconds exactly") << qint64(100) << qint64(50) << 5.0 << 0.5 << -1.0;
        // The remaining share over the done share, times the time spent: 0.5 / 0.5 * 60 gives 60
        // seconds.
        QTest::addRow("halfway after a minute") << qint64(100) << qint64(50) << 60.0 << 0.5 << 60.0;
    }

    void fractionAndTimeLeft() {
        QFETCH(qint64, expected);
        QFETCH(qint64, counted);
        QFETCH(double, elapsed);
        QFETCH(double, fraction);
        QFETCH(double, left);
        QVERIFY(!ScanPipeline::fraction(std::nullopt, expected));
        const Date start = Date::fromUnix(1'800'000'000);
        const auto f = ScanPipeline::fraction(DiskScanner::Progress{1, counted}, expected);
        QCOMPARE(f.has_value(), fraction >= 0);
        if (f) QVERIFY(std::abs(*f - fraction) < 1e-12);
        // Without a start time there is no estimate, however good the fraction is.
        QVERIFY(!ScanPipeline::timeRemaining(f, std::nullopt, start.adding(elapsed)));
        const auto t = ScanPipeline::timeRemaining(f, start, start.adding(elapsed));
        QCOMPARE(t.has_value(), left >= 0);
        if (t) QVERIFY(std::abs(*t - left) < 1e-9);
    }

    void staleness() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        // The limit of 1e12 seconds is over 30,000 years, so age cannot be what makes this stale;
        // the missing snapshot is.
        QVERIFY(m.scanning()->isStale(1e12));  // no snapshot
        marrowfen::testing::install(m, snapshotAged(h.home, *h.clock, 1));
        QVERIFY(!m.scanning()->isStale(hour));  // exactly an hour old is not older than an hour
        QVERIFY(m.scanning()->isStale(hour - 1));
        // The snapshot is still of the home folder while the scope now asks for the whole disk, so
        // it is stale at any age.
        m.prefs()->setScope(ScanScope::disk);
        QVERIFY(m.scanning()->isStale(1e12));  // the other scope's root
    }
};

// Runs the tests under a QCoreApplication, which provides the event loop they need without
// requiring a display.
QTEST_GUILESS_MAIN(AppModelScanTest)
#include "app_model_scan_test.moc"
