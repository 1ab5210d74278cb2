// Start-up and lifecycle hooks: the volume timer, the history load at start and what it must
// not overwrite, the start-up checks on a controllable clock, the panel and settings hooks.
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <fstream>

#include "model_harness.h"
#include "app/model/notifier.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::snapshotOf;
using marrowfen::testing::settle;
using marrowfen::testing::CountingNotifier;

namespace {

// In seconds, the unit of the test clock and of Date::adding(), so `2 * hour` can be used directly
// as an age.
constexpr double hour = 3600;

// A home tree whose single file is 3 GB. Callers pass the harness's own home as the root, since a
// snapshot of another root would not stand for the scope under test.
Snapshot stored(const std::string& root, double unix) {
    return snapshotOf(folder(root, {file("big.bin", 3'000'000'000)}), Date::fromUnix(unix));
}

// A snapshot file that exists but cannot be decoded.
void unreadable(const ModelHarness& h, double unix) {
    // The name comes from SnapshotStore::fileName(), so the file sits where a real snapshot of
    // that date would and fails only when it is decoded. The temporary stream closes at the end of
    // the statement, so the text is on disk before start() looks for it.
    std::ofstream(Paths::join(h.storeFolder(), SnapshotStore::fileName(Date::fromUnix(unix)))) << "{ not json";
}

// A started model with one stored home snapshot `age` seconds old, a notifier that counts,
// and the free space given.
struct Started {
    std::shared_ptr<CountingNotifier> notifier = std::make_shared<CountingNotifier>();
    ModelHarness h{std::nullopt, [this](ModelServices& services) {
                       services.notifier = notifier;
                   }};
    AppModel& model = *h.model;

    int scansStarted = 0;  // a scan may start and finish within one settle()

    Started(std::optional<double> age, int64_t free, bool hasStarted = true) {
        QObject::connect(model.scanning(), &ScanPipeline::scanProgressChanged, [this] {
            // Counts only the step from no progress to some progress. Later reports of the same
            // scan find wasScanning already true and add nothing.
            if (model.scanning()->progress() && !wasScanning) ++scansStarted;
            wasScanning = model.scanning()->progress().has_value();
        });
        // Set before any test calls start(), whose first volume read would otherwise see a
        // different free space.
        h.reading = VolumeStatus{"Disk", 500'000'000'000, free};
        model.prefs()->setHasStarted(hasStarted);
        if (age) {
            // The age is subtracted from the fake clock, not from real time: 2 * hour gives a
            // snapshot dated 7200 seconds before the model's present.
            const Snapshot snapshot = snapshotOf(folder(h.home, {file("big.bin", 3'000'000'000)}), h.clock->now().adding(-*age));
            // std::get throws if save() returned its other alternative, so a failed set-up ends
            // the test instead of leaving it without a stored snapshot. The snapshot is only on
            // disk here; the model gets it when start() loads the history.
            std::get<SnapshotStore::Entry>(SnapshotStore(h.storeFolder()).save(snapshot));
        }
    }
    ~Started() {
        // Done while every member is still alive: cancelling changes the progress, and the lambda
        // connected above then writes wasScanning, which is declared after `h` and so is gone
        // before the harness is destroyed.
        model.scanning()->cancelScan();
        settle();
    }

private:
    bool wasScanning = false;
};

}  // namespace

class AppModelLifecycleTest : public QObject {
    Q_OBJECT

private slots:
    // Messages are compared as English text, so the default locale must not depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale("en_US")); }

    void startReadsTheVolumeAndKeepsATimer() {
        ModelHarness h;
        h.reading = VolumeStatus{"Disk", 500'000'000'000, 100'000'000'000};
        int statusCalls = 0;
        QObject::connect(h.model.get(), &AppModel::statusChange, [&] { ++statusCalls; });
        h.model->start();
        // No events have been processed yet, so this first read and its status signal come from
        // start() itself, not from the timer.
        QCOMPARE(h.volumeReads, 1);
        QCOMPARE(statusCalls, 1);
        QVERIFY(h.model->space()->reading().has_value());
        // The period is 60 seconds: nothing at 59, the second read at 60. The jump of 120 below
        // covers two more periods, which makes four reads in all.
        h.clock->advance(59);
        QCOMPARE(h.volumeReads, 1);
        h.clock->advance(1);
        QCOMPARE(h.volumeReads, 2);
        h.clock->advance(120);
        QCOMPARE(h.volumeReads, 4);
        // The history is read in the background, so it must be waited for before the flag is
        // checked and the harness goes away.
        settle();
        QVERIFY(h.model->snapshots()->historyLoaded());
    }

    // The message belongs to the case where a newer file was skipped and an older one is shown.
    // With {0, 1, 1} index 1 is shown, two entries are listed and the message appears; with {0, 0}
    // nothing is shown, so there is no message either.
    void historyLoad_data() {
        QTest::addColumn<QList<int>>("files");  // newest first: 1 readable, 0 unreadable
        QTest::addColumn<int>("shownIndex");    // -1: nothing shown
        QTest::addColumn<int>("historySize");
        QTest::addColumn<bool>("message");
        QTest::addRow("nothing stored") << QList<int>{} << -1 << 0 << false;
        QTest::addRow("newest readable") << QList<int>{1, 1} << 0 << 2 << false;
        QTest::addRow("newest unreadable") << QList<int>{0, 1, 1} << 1 << 2 << true;
        QTest::addRow("two unreadable") << QList<int>{0, 0, 1} << 2 << 1 << true;
        QTest::addRow("none readable") << QList<int>{0, 0} << -1 << 0 << false;
    }
    void historyLoad() {
        QFETCH(QList<int>, files);
        QFETCH(int, shownIndex);
        QFETCH(int, historySize);
        QFETCH(bool, message);
        ModelHarness h;
        const double newest = 1'800'000'000;
        for (int i = 0; i < files.size(); ++i) {
            // Each file is an hour older than the one before it, so an index converts straight to
            // a date: index 2 is 1'800'000'000 - 7200.
            const double at = newest - i * hour;
            if (files[i]) {
                QVERIFY(std::holds_alternative<SnapshotStore::Entry>(SnapshotStore(h.storeFolder()).save(stored(h.home, at))));
            } else {
                unreadable(h, at);
            }
        }
        bool checksRan = false;
        // Stores the value seen inside the signal, so the test also proves that the flag is
        // already set when listeners are told.
        QObject::connect(h.model->snapshots(), &SnapshotHistory::historyLoadedChanged, [&] { checksRan = h.model->snapshots()->historyLoaded(); });
        const int64_t revision = h.model->snapshots()->revision();
        h.model->start();
        QVERIFY(!h.model->snapshots()->historyLoaded());  // the history arrives later
        settle();

        QVERIFY(h.model->snapshots()->historyLoaded());
        QVERIFY(checksRan);
        QCOMPARE(int(h.model->snapshots()->entries().size()), historySize);
        // The load counts as exactly one revision, whether it brought several entries or none at
        // all.
        QCOMPARE(h.model->snapshots()->revision(), revision + 1);
        if (shownIndex < 0) {
            QVERIFY(!h.model->snapshots()->shown());
        } else {
            QVERIFY(h.model->snapshots()->shown());
            QCOMPARE(h.model->snapshots()->shown()->date, Date::fromUnix(newest - shownIndex * hour));
            // Unreadable files newer than the shown one are left out of the list. For {0, 0, 1}
            // the only entry is the one at index 2, two hours before the newest.
            QCOMPARE(h.model->snapshots()->entries().front().date, Date::fromUnix(newest - shownIndex * hour));
        }
        QCOMPARE(marrowfen::testing::message(*h.model).has_value(), message);
        if (message)
            QCOMPARE(*marrowfen::testing::message(*h.model), "The latest scan couldn't be read, so an earlier one is shown.");
        // A baseline is chosen once two readable scans are listed.
        QCOMPARE(h.model->snapshots()->baselineEntry().has_value(), historySize >= 2);
    }

    // Reading the stored history says so until it is shown, and runs where quitting does not
    // wait for it: the application drains only the global pool as it goes.
    void historyLoadsWithoutHoldingAQuit() {
        ModelHarness h;
        std::vector<Node> files;
        for (int i = 0; i < 150'000; ++i) files.push_back(file("file-" + std::to_string(i), 20'000'000));
        QVERIFY(std::holds_alternative<SnapshotStore::Entry>(
            SnapshotStore(h.storeFolder()).save(snapshotOf(folder(h.home, std::move(files))))));
        QSignalSpy loading(h.model->snapshots(), &SnapshotHistory::historyLoadingChanged);
        QVERIFY(!h.model->snapshots()->historyLoading());

        h.model->snapshots()->loadHistory({});
        QVERIFY(h.model->snapshots()->historyLoading());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(100));
        QVERIFY(!h.model->snapshots()->historyLoaded());  // still decoding
        settle();
        QVERIFY(h.model->snapshots()->historyLoaded());
        QVERIFY(!h.model->snapshots()->historyLoading());
        QCOMPARE(h.model->snapshots()->shown()->root.children.size(), size_t(150'000));
        QCOMPARE(loading.count(), 2);
    }

    // A scan that lands before the stored history has been read installs a newer snapshot and
    // history; the late history load must leave both alone and not claim an older scan shows.
    void lateHistoryLoadKeepsWhatAScanInstalled() {
        // Three dates matter here: an unreadable file at 1'800'000'000, a readable one 10'000
        // seconds older, and the scan's result 1'000 seconds newer. Taken alone, the two stored
        // files would lead to the older one being shown with the message about it.
        ModelHarness h;
        unreadable(h, 1'800'000'000);
        QVERIFY(std::holds_alternative<SnapshotStore::Entry>(
            SnapshotStore(h.storeFolder()).save(stored(h.home, 1'799'990'000))));
        h.model->start();
        // The scan finishes first.
        const std::vector<SnapshotStore::Entry> scanned{{Date::fromUnix(1'800'001'000), "/store/1800001000.json"}};
        // There must be no settle() between start() and this install, or the stored history would
        // land first and the order under test would be lost.
        marrowfen::testing::install(*h.model, stored(h.home, 1'800'001'000));
        h.model->snapshots()->history()->assign(scanned);
        // Taken after the install, so the equal value checked below means the late load added no
        // revision of its own, unlike the single step it takes in historyLoad().
        const int64_t revision = h.model->snapshots()->revision();
        settle();

        QVERIFY(h.model->snapshots()->historyLoaded());
        QCOMPARE(h.model->snapshots()->shown()->date, Date::fromUnix(1'800'001'000));
        QCOMPARE(h.model->snapshots()->entries(), scanned);
        QCOMPARE(h.model->snapshots()->revision(), revision);
        QVERIFY(!marrowfen::testing::message(*h.model));
    }

    // Uses the same age and free space as lowSpaceAndAnHourStaleScansAtOnce(), where a scan does
    // start. The only difference is hasStarted, so that flag alone must hold back both the scan
    // and the permission request.
    void notStartedLoadsButNeitherScansNorAsks() {
        Started s(2 * hour, 5'000'000'000, false);
        s.model.start();
        settle();
        QVERIFY(s.model.snapshots()->historyLoaded());
        QVERIFY(s.model.snapshots()->shown());
        QCOMPARE(s.notifier->permissionRequests, 0);
        // Goes beyond the second start-up check at 180 seconds, so that one is shown to respect
        // hasStarted too.
        s.h.clock->advance(200);
        settle();
        QCOMPARE(s.scansStarted, 0);
    }

    // Two hours is well inside the default interval of six, so the age alone would not call for a
    // scan; it is the 5 GB of free space that lowers the limit to an hour.
    void lowSpaceAndAnHourStaleScansAtOnce() {
        Started s(2 * hour, 5'000'000'000);
        s.model.start();
        QCOMPARE(s.scansStarted, 0);  // not before the history is in
        settle();
        QCOMPARE(s.scansStarted, 1);
        QCOMPARE(s.notifier->permissionRequests, 1);
    }

    // Seven hours is past the six-hour interval, but space is not low, so the check at load time
    // lets it wait. The second check comes at 180 seconds: 179 starts nothing, one more second
    // does.
    void staleForTheIntervalScansAfterThreeMinutes() {
        Started s(7 * hour, 100'000'000'000);
        s.model.start();
        settle();
        QCOMPARE(s.model.space()->level(), SpaceLevel::ok);
        QCOMPARE(s.scansStarted, 0);
        s.h.clock->advance(179);
        QCOMPARE(s.scansStarted, 0);
        s.h.clock->advance(1);
        // Checked without settle(), so the scan must begin inside the timer's own callback.
        QCOMPARE(s.scansStarted, 1);
    }

    // The second check reads the interval as set by then.
    void secondCheckUsesTheIntervalOfThatMoment() {
        Started s(7 * hour, 100'000'000'000);
        s.model.start();
        settle();
        // Seven hours is stale against six but not against twelve. The change comes after the
        // first check and before the second, so a limit remembered from start() would still cause
        // a scan.
        s.model.prefs()->setScanIntervalHours(12);
        s.h.clock->advance(180);
        QCOMPARE(s.scansStarted, 0);
    }

    // The counterpart of the stale cases: at one hour with ample space, both start-up checks pass
    // without a scan, while permission to notify is still asked for once.
    void freshSnapshotNeedsNoScan() {
        Started s(1 * hour, 100'000'000'000);
        s.model.start();
        settle();
        s.h.clock->advance(181);
        QCOMPARE(s.scansStarted, 0);
        QCOMPARE(s.notifier->permissionRequests, 1);
    }

    // A new warning threshold goes through the same preferencesChanged() but must not cause a
    // scan; only the move from home to disk does, because the snapshot then has the wrong root.
    void scopeChangeRescans() {
        Started s(1 * hour, 100'000'000'000);
        s.model.start();
        settle();
        QCOMPARE(s.scansStarted, 0);
        s.model.prefs()->setWarningThresholdGB(30);
        s.model.preferencesChanged();
        QCOMPARE(s.scansStarted, 0);
        s.model.prefs()->setScope(ScanScope::disk);
        s.model.preferencesChanged();
        QCOMPARE(s.scansStarted, 1);
        s.model.scanning()->cancelScan();  // not the whole disk of the test machine
    }

    void panelWillShowRefreshesTrashAndVolume() {
        ::testing::XdgGuard xdg;
        ModelHarness h;
        h.reading = VolumeStatus{"Disk", 500'000'000'000, 100'000'000'000};
        // The real Trash holds 4096 bytes while the snapshot below claims 2 GB, so a refresh has
        // to measure the disk to get the right total.
        h.tree.file("home/.local/share/Trash/files/old.iso", 4096);
        // The snapshot still shows a 2 GB Trash that was emptied elsewhere since.
        Node trash = folder("Trash", {folder("files", {file("old.iso", 2'000'000'000)})});
        marrowfen::testing::install(*h.model, snapshotOf(folder(h.home, {folder(".local", {folder("share", {trash})}),
                                                             folder("Videos", {file("a.mkv", 3'000'000'000)})})));
        const std::string trashPath = h.home + "/.local/share/Trash";
        QCOMPARE(h.model->cleanups()->trashFolder(), trashPath);
        const int reads = h.volumeReads;
        h.model->panelWillShow();
        QCOMPARE(h.volumeReads, reads + 1);
        // The entry is there as soon as panelWillShow() returns, which is what lets the second
        // call below see that a walk is under way.
        QVERIFY(h.model->cleanups()->running().count("trash-refresh"));
        // Taken between the two calls, before either has changed the snapshot, so the single step
        // checked later covers both.
        const int64_t revision = h.model->snapshots()->revision();
        h.model->panelWillShow();  // a second look while the Trash is measured starts no second walk
        settle();
        QVERIFY(!h.model->cleanups()->running().count("trash-refresh"));
        QCOMPARE(h.model->snapshots()->revision(), revision + 1);
        QVERIFY(h.model->snapshots()->shown()->node(trashPath) == nullptr);
        // The 2 GB are gone; what the small Trash holds now counts in its parent.
        QVERIFY(h.model->snapshots()->shown()->root.size < 3'001'000'000);
        QVERIFY(!marrowfen::testing::message(*h.model));
    }

    void refreshTrashNeedsASnapshot() {
        ::testing::XdgGuard xdg;
        ModelHarness h;
        h.model->cleanups()->refreshTrash();
        QVERIFY(h.model->cleanups()->running().empty());  // no snapshot
        marrowfen::testing::install(*h.model, snapshotOf(folder(h.home, {})));
        QSignalSpy running(h.model->cleanups(), &CleanupRunner::runningCleanupsChanged);
        h.model->cleanups()->refreshTrash();
        QVERIFY(h.model->cleanups()->running().count("trash-refresh"));
        settle();
        QVERIFY(h.model->cleanups()->running().empty());
        QCOMPARE(running.count(), 2);
        QVERIFY(!marrowfen::testing::message(*h.model));
    }

    // The reading stays at 30 GB throughout. That is ok against the default threshold and low
    // against 50 GB, so only a level worked out anew in preferencesChanged() can change the
    // result.
    void preferencesChangedRefreshesTheLevel() {
        ModelHarness h;
        h.reading = VolumeStatus{"Disk", 500'000'000'000, 30'000'000'000};
        h.model->space()->refreshVolume();
        QCOMPARE(h.model->space()->level(), SpaceLevel::ok);
        h.model->prefs()->setWarningThresholdGB(50);
        h.model->preferencesChanged();
        QCOMPARE(h.model->space()->level(), SpaceLevel::low);
    }

    void beginStartsForGood() {
        ModelHarness h;
        h.model->begin();
        h.model->scanning()->cancelScan();  // not the whole disk of the test machine
        QVERIFY(h.model->prefs()->hasStarted());
        // The user's own access reaches the whole disk, so the first scan covers it.
        QCOMPARE(h.model->prefs()->scope(), ScanScope::disk);
    }
};

// Gives the tests a QCoreApplication, enough for signals, timers and queued calls, without needing
// a display.
QTEST_GUILESS_MAIN(AppModelLifecycleTest)
#include "app_model_lifecycle_test.moc"
