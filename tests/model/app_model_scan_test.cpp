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

constexpr double hour = 3600;
constexpr int64_t MB = 1'000'000;

// The model as the tests here want it: no notifications, no change history.
void quiet(ModelServices& services) {
    services.notifier = nullptr;
    services.changeHistory = nullptr;
    services.followScanRoot = nullptr;
}

// Waits until the running scan has been installed (or dropped).
bool scanEnds(AppModel& m) {
    const bool ended = QTest::qWaitFor([&] { return !m.scanProgress(); }, 20000);
    settle();
    return ended;
}

// A snapshot of `root` taken `ageHours` before now.
Snapshot snapshotAged(const std::string& root, const marrowfen::testing::FakeClock& clock, double ageHours) {
    return snapshotOf(folder(root, {file("a.bin", 30 * MB)}), clock.now().adding(-ageHours * hour));
}

// Runs the scheduler's next tick: moves the clock to one interval after `scheduledAt`
// (plus one check) and lets the posted tick run.
void tick(ModelHarness& h, Date scheduledAt, double interval) {
    const auto* scheduler = Access::scheduler(*h.model);
    const double target = interval + scheduler->checkPeriod();
    h.clock->advance(std::max(0.0, target - h.clock->now().since(scheduledAt)));
    QCoreApplication::processEvents();
}

}  // namespace

class AppModelScanTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void schedulerTickRules_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("running");
        QTest::addColumn<double>("ageHours");  // negative: no snapshot
        QTest::addColumn<bool>("otherRoot");
        QTest::addColumn<bool>("scans");
        QTest::addRow("not started") << false << false << 5.0 << false << false;
        QTest::addRow("a scan is running") << true << true << 5.0 << false << false;
        QTest::addRow("younger than half the interval") << true << false << 2.5 << false << false;
        QTest::addRow("older than half the interval") << true << false << 3.1 << false << true;
        QTest::addRow("no snapshot") << true << false << -1.0 << false << true;
        QTest::addRow("fresh, but of the other scope's root") << true << false << 0.5 << true << true;
    }

    void schedulerTickRules() {
        QFETCH(bool, started);
        QFETCH(bool, running);
        QFETCH(double, ageHours);
        QFETCH(bool, otherRoot);
        QFETCH(bool, scans);
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(started);
        const Date scheduledAt = h.clock->now();
        m.scheduleBackgroundScans();
        const double interval = 6 * hour;
        QCOMPARE(Access::scheduler(m)->interval(), interval);
        QCOMPARE(Access::scheduler(m)->tolerance(), interval / 4);

        h.clock->advance(interval - 60);
        if (ageHours >= 0) Access::install(m, snapshotAged(otherRoot ? "/" : h.home, *h.clock, ageHours));
        if (running) Access::setScanProgress(m, DiskScanner::Progress{});
        QSignalSpy flags(&m, &AppModel::cancelFlagChanged);
        tick(h, scheduledAt, interval);
        QCOMPARE(flags.size() > 0, scans);
        if (scans) {
            QVERIFY(scanEnds(m));
            return;
        }
        QVERIFY(!Access::hasSchedulerCompletion(m));

        // The activity was completed at once: the next tick comes, and now it scans.
        const Date again = h.clock->now();
        m.prefs()->setHasStarted(true);
        Access::setScanProgress(m, std::nullopt);
        Access::clearSnapshot(m);
        tick(h, again, interval);
        QVERIFY(flags.size() > 0);
        QVERIFY(scanEnds(m));
    }

    void timeAsleepCountsTowardsTheNextTick() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(true);
        m.scheduleBackgroundScans();
        QSignalSpy flags(&m, &AppModel::cancelFlagChanged);
        h.clock->advance(hour);
        h.clock->set(h.clock->now().adding(6 * hour));  // suspended: no timer ran
        QCoreApplication::processEvents();
        QCOMPARE(flags.size(), 0);
        h.clock->advance(Access::scheduler(m)->checkPeriod());
        QCoreApplication::processEvents();
        QVERIFY(flags.size() > 0);
        QVERIFY(scanEnds(m));
    }

    void activityCompletesWhenItsScanLandsOrIsCancelled() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.prefs()->setHasStarted(true);
        const double interval = 6 * hour;
        Date scheduledAt = h.clock->now();
        m.scheduleBackgroundScans();

        tick(h, scheduledAt, interval);
        QVERIFY(m.scanProgress());
        QVERIFY(Access::hasSchedulerCompletion(m));
        QVERIFY(scanEnds(m));
        QVERIFY(m.snapshot());
        QVERIFY(!Access::hasSchedulerCompletion(m));

        // Completed: one interval later the snapshot is stale again and the next tick scans.
        scheduledAt = h.clock->now();
        QSignalSpy flags(&m, &AppModel::cancelFlagChanged);
        tick(h, scheduledAt, interval);
        QVERIFY(m.scanProgress());
        QVERIFY(Access::hasSchedulerCompletion(m));
        m.cancelScan();
        QVERIFY(!Access::hasSchedulerCompletion(m));
        QVERIFY(!m.scanProgress());
        QVERIFY(!m.cancelFlag());
        settle();
    }

    void schedulerIsReplacedOnlyWhenTheIntervalChanges() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.scheduleBackgroundScans();
        const auto* first = Access::scheduler(m);
        QVERIFY(first);
        QCOMPARE(first->identifier(), std::string("app.marrowfen.scan"));
        m.prefs()->setWarningThresholdGB(30);
        m.scheduleBackgroundScans();
        QCOMPARE(Access::scheduler(m), first);
        m.prefs()->setScanIntervalHours(12);
        m.scheduleBackgroundScans();
        QVERIFY(Access::scheduler(m) != first);
        QCOMPARE(Access::scheduler(m)->interval(), 12 * hour);
        QCOMPARE(Access::scheduler(m)->tolerance(), 3 * hour);
    }

    // The setting is stored unchecked; zero or less must not become back-to-back scans.
    void nonPositiveIntervalCountsAsOneHour_data() {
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
        m.scheduleBackgroundScans();
        QCOMPARE(Access::scheduler(m)->interval(), hour);
        QSignalSpy flags(&m, &AppModel::cancelFlagChanged);
        h.clock->advance(hour - 1);
        QCoreApplication::processEvents();
        QCOMPARE(flags.size(), 0);
        h.clock->advance(1 + Access::scheduler(m)->checkPeriod());
        QCoreApplication::processEvents();
        QVERIFY(flags.size() > 0);
        QVERIFY(scanEnds(m));

        // No scan follows right behind the first.
        const int before = int(flags.size());
        h.clock->advance(25 * 60);
        QCoreApplication::processEvents();
        QCOMPARE(int(flags.size()), before);
    }

    void scanOfTheHomeFolderIsInstalledAndListed() {
        ::testing::XdgGuard xdg;
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        h.tree.file("home/Downloads/big.bin", 25 * MB);
        h.tree.file("home/notes.txt", 100);
        h.reading = VolumeStatus{"data", 500'000 * MB, 100'000 * MB};
        m.refreshVolume();

        QElapsedTimer elapsed;
        elapsed.start();
        std::vector<qint64> progressTimes;
        connect(&m, &AppModel::scanProgressChanged, this, [&] {
            if (m.scanProgress()) progressTimes.push_back(elapsed.elapsed());
        });
        QSignalSpy flags(&m, &AppModel::cancelFlagChanged);
        const int64_t revision = m.revision();
        m.scan();
        m.scan();  // a scan is current: nothing happens
        QCOMPARE(flags.size(), 1);
        QCOMPARE(m.scanExpectedBytes(), 400'000 * MB);  // no comparable snapshot: the used space
        QCOMPARE(m.scanStartedAt(), std::optional<Date>(h.clock->now()));
        QVERIFY(m.scanProgress());
        QVERIFY(scanEnds(m));

        QVERIFY(m.snapshot());
        QCOMPARE(m.snapshot()->rootPath(), h.home);
        QCOMPARE(m.snapshot()->fileCount, int64_t(2));
        QVERIFY(m.snapshot()->node(h.home + "/Downloads/big.bin"));
        QCOMPARE(m.revision(), revision + 1);
        QVERIFY(!m.message());
        QCOMPARE(m.history().size(), size_t(1));
        QCOMPARE(m.history().front().date.sinceReference, std::floor(m.snapshot()->date.sinceReference));
        QVERIFY(!m.cancelFlag());
        // The first report (the zero totals at the start) and every later one are spaced.
        for (size_t i = 2; i < progressTimes.size(); ++i) QVERIFY(progressTimes[i] - progressTimes[i - 1] > 500);

        // The next scan expects the size of the snapshot of the same root.
        m.scan();
        QCOMPARE(m.scanExpectedBytes(), m.snapshot()->root.size);
        QVERIFY(scanEnds(m));
    }

    void cancelledScansLateOutcomeIsDropped() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        h.tree.file("home/a.bin", 25 * MB);
        QSignalSpy snapshots(&m, &AppModel::snapshotChanged);
        m.scan();
        const CancelFlagRef first = m.cancelFlag();
        m.cancelScan();
        QVERIFY(first->value());
        QVERIFY(!m.scanProgress());
        QVERIFY(!m.cancelFlag());
        m.scan();
        const CancelFlagRef second = m.cancelFlag();
        QVERIFY(second && second != first);
        QVERIFY(scanEnds(m));
        QCOMPARE(snapshots.size(), 1);

        // However late it comes, the old scan's outcome changes nothing.
        const SnapshotRef shown = m.snapshot();
        const int64_t revision = m.revision();
        m.scan();
        Access::scanFinished(m, snapshotAged("/elsewhere", *h.clock, 0), QStringLiteral("Couldn't scan ~."), first);
        QVERIFY(m.scanProgress());
        QCOMPARE(m.snapshot(), shown);
        QCOMPARE(m.revision(), revision);
        QVERIFY(!m.message());
        QVERIFY(scanEnds(m));
    }

    void unreadableRootShowsOneLineAndKeepsTheSnapshot() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        Access::install(m, snapshotAged(h.home, *h.clock, 1));
        const SnapshotRef shown = m.snapshot();
        h.home = h.tree.at("missing");  // the home folder went away
        m.scan();
        QVERIFY(scanEnds(m));
        QCOMPARE(m.message(), std::optional<QString>(QStringLiteral("Couldn't scan ~.")));
        QCOMPARE(m.snapshot(), shown);
    }

    void installingKeepsAListedBaselineElseTheDefault_data() {
        QTest::addColumn<int>("baseline");  // index into the stored entries (newest first); -1: one not listed
        QTest::addColumn<int>("expected");
        QTest::addRow("listed older entry stays") << 3 << 3;
        QTest::addRow("the newest entry is replaced") << 0 << 2;
        QTest::addRow("an entry pruned away is replaced") << -1 << 2;
    }

    void installingKeepsAListedBaselineElseTheDefault() {
        QFETCH(int, baseline);
        QFETCH(int, expected);
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        const SnapshotStore store(h.storeFolder());
        for (double age : {50.0, 24.0, 2.0}) QVERIFY(std::holds_alternative<SnapshotStore::Entry>(store.save(snapshotAged(h.home, *h.clock, age))));
        Access::install(m, snapshotAged(h.home, *h.clock, 2));
        m.setFolderPath(h.home + "/Downloads");

        m.scan();
        const CancelFlagRef flag = m.cancelFlag();
        Snapshot fresh = snapshotAged(h.home, *h.clock, 0);
        QVERIFY(std::holds_alternative<SnapshotStore::Entry>(store.save(fresh)));
        const auto entries = store.entries();  // now, 2, 24 and 50 hours old
        QCOMPARE(entries.size(), size_t(4));
        m.setBaselineEntry(baseline >= 0 ? entries[size_t(baseline)]
                                         : SnapshotStore::Entry{Date::fromUnix(1), "/gone/1.json"});
        Access::scanFinished(m, fresh, std::nullopt, flag);
        QCOMPARE(m.history(), entries);
        QVERIFY(m.baselineEntry());
        QVERIFY(*m.baselineEntry() == entries[size_t(expected)]);
        QCOMPARE(m.folderPath(), std::optional<std::string>(h.home + "/Downloads"));  // same root
        settle();

        // A result of another root resets the folder shown.
        m.scan();
        Access::scanFinished(m, snapshotAged("/", *h.clock, 0), std::nullopt, m.cancelFlag());
        QVERIFY(!m.folderPath());
        settle();
    }

    void failedSaveShowsItsTextButInstallsTheSnapshot() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        m.scan();
        const Snapshot fresh = snapshotAged(h.home, *h.clock, 0);
        Access::scanFinished(m, fresh, QStringLiteral("Couldn't save scan results: disk full"), m.cancelFlag());
        QCOMPARE(m.message(), std::optional<QString>(QStringLiteral("Couldn't save scan results: disk full")));
        QVERIFY(m.snapshot());
        QCOMPARE(m.snapshot()->root, fresh.root);
        QVERIFY(m.history().empty());
        settle();
    }

    void pathsEditedDuringTheScanAreMeasuredAgain() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        h.tree.file("home/keep/a.bin", 25 * MB);
        h.tree.file("home/drop/b.bin", 25 * MB);
        m.scan();
        QVERIFY(scanEnds(m));
        QVERIFY(m.snapshot()->node(h.home + "/drop"));

        h.clock->advance(10);
        m.scan();
        // While it runs, a clean-up patches the shown snapshot.
        m.applyEdit(h.home + "/drop", [&](Snapshot& s) { return s.remove(h.home + "/drop/b.bin"); });
        QVERIFY(m.editedDuringScan().count(h.home + "/drop"));
        // The walk ends (its file is saved) before the folder changes again; its outcome waits
        // in the event queue meanwhile.
        const SnapshotStore store(h.storeFolder());
        for (int i = 0; i < 2000 && store.entries().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCOMPARE(store.entries().size(), size_t(2));
        h.tree.file("home/drop/c.bin", 30 * MB);
        QVERIFY(scanEnds(m));
        QVERIFY(m.editedDuringScan().empty());
        QTRY_VERIFY(m.snapshot()->node(h.home + "/drop/c.bin") != nullptr);
        settle();
    }

    void fractionAndTimeLeft_data() {
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("counted");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("fraction");  // negative: none
        QTest::addColumn<double>("left");      // negative: none
        QTest::addRow("nothing expected") << qint64(0) << qint64(10) << 60.0 << -1.0 << -1.0;
        QTest::addRow("beyond the expectation") << qint64(100) << qint64(150) << 60.0 << 0.99 << (0.01 * 60 / 0.99);
        QTest::addRow("fraction exactly 0.03") << qint64(100) << qint64(3) << 60.0 << 0.03 << -1.0;
        QTest::addRow("five seconds exactly") << qint64(100) << qint64(50) << 5.0 << 0.5 << -1.0;
        QTest::addRow("halfway after a minute") << qint64(100) << qint64(50) << 60.0 << 0.5 << 60.0;
    }

    void fractionAndTimeLeft() {
        QFETCH(qint64, expected);
        QFETCH(qint64, counted);
        QFETCH(double, elapsed);
        QFETCH(double, fraction);
        QFETCH(double, left);
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        QVERIFY(!m.scanFraction());
        Access::setScanExpectedBytes(m, expected);
        Access::setScanStartedAt(m, h.clock->now());
        Access::setScanProgress(m, DiskScanner::Progress{1, counted});
        const auto f = m.scanFraction();
        QCOMPARE(f.has_value(), fraction >= 0);
        if (f) QVERIFY(std::abs(*f - fraction) < 1e-12);
        const auto t = m.scanTimeRemaining(h.clock->now().adding(elapsed));
        QCOMPARE(t.has_value(), left >= 0);
        if (t) QVERIFY(std::abs(*t - left) < 1e-9);
    }

    void staleness() {
        ModelHarness h(std::nullopt, quiet);
        AppModel& m = *h.model;
        QVERIFY(Access::isStale(m, 1e12));  // no snapshot
        Access::install(m, snapshotAged(h.home, *h.clock, 1));
        QVERIFY(!Access::isStale(m, hour));  // exactly an hour old is not older than an hour
        QVERIFY(Access::isStale(m, hour - 1));
        m.prefs()->setScope(ScanScope::disk);
        QVERIFY(Access::isStale(m, 1e12));  // the other scope's root
    }
};

QTEST_GUILESS_MAIN(AppModelScanTest)
#include "app_model_scan_test.moc"
