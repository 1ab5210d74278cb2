// The scan thread's body on real temporary folders, with the real scanner and store.

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "app/model/scan_job.h"
#include "platform/change_history.h"
#include "support/fake_clock.h"
#include "support/temp_tree.h"

using namespace marrowfen;
using marrowfen::testing::FakeClock;
using marrowfen::testing::TempTree;

namespace {

// Decimal megabytes, in line with the snapshot's minimum node size of 20'000'000: the 21 and 25 MB
// files below lie above it.
constexpr int64_t kMB = 1'000'000;

// Sets neither seed nor history, so a job made here does a full scan unless the test adds them.
// The store lies beside the home folder, not in it, so saved snapshots don't count as scanned
// files. No folders are created: a test that makes none gets a missing root.
ScanJob makeJob(const TempTree& tree, const std::string& root, std::shared_ptr<FakeClock> clock) {
    ScanJob job;
    job.root = root;
    job.flag = std::make_shared<CancelFlag>();
    job.store = SnapshotStore(tree.at("store"));
    job.clock = std::move(clock);
    job.home = tree.at("home");
    job.readVolume = [](const std::string&) { return std::optional<VolumeStatus>(VolumeStatus{"disk", 500 * kMB, 123 * kMB}); };
    return job;
}

// A history that replays a fixed list of changes and then says it is done.
struct FakeHistory final : ChangeHistory {
    // The id that the new snapshot has to carry as the point from which the next scan can
    // continue.
    uint64_t current = 100;
    std::vector<ChangeEvent> events;
    // Keeps the start id of each replay, so a test can check both how often and from where the
    // history was read.
    std::vector<uint64_t> asked;
    uint64_t currentEventID() override { return current; }
    // Works synchronously: all the events and the closing marker have reached the sink before it
    // returns. The marker has an empty path and is told apart by its flag alone.
    bool replay(uint64_t since, std::string_view, Clock::time_point,
                const std::function<void(const ChangeEvent&)>& sink) override {
        asked.push_back(since);
        for (const auto& event : events) sink(event);
        sink({"", ChangeFlags::historyDone});
        return true;
    }
};

// Looks at direct children only and gives null if the name is absent. The pointer leads into the
// parent's vector, so the node can be changed in place but is lost when that vector changes size.
Node* child(Node& parent, const std::string& name) {
    for (Node& node : parent.children)
        if (node.name == name) return &node;
    return nullptr;
}

}  // namespace

class ScanJobTest : public QObject {
    Q_OBJECT

private slots:
    void throttleLetsTheFirstThroughThenOnlyAfterHalfASecond() {
        using namespace std::chrono;
        ProgressThrottle throttle;
        const ProgressThrottle::Clock::time_point t0{};
        // The first report passes whatever its time, as there is nothing earlier to measure from.
        QVERIFY(throttle.admit(t0 + seconds(10)));
        QVERIFY(!throttle.admit(t0 + seconds(10) + milliseconds(499)));
        QVERIFY(!throttle.admit(t0 + seconds(10) + milliseconds(500)));  // "more than" half a second
        // Measured from the last admitted report, at 10 s, and not from the refused one a
        // millisecond ago. If refusals moved the mark, steady quick reports would never get
        // through.
        QVERIFY(throttle.admit(t0 + seconds(10) + milliseconds(501)));
        // The mark now stands at 10.501 s: 11 s is 499 ms later and is refused, while 12 s is 1499
        // ms later and passes.
        QVERIFY(!throttle.admit(t0 + seconds(11)));
        QVERIFY(throttle.admit(t0 + seconds(12)));
    }

    void scanOfHomeFolderIsSavedWithItsFields() {
        TempTree tree;
        // At 25 MB this file is big enough for a node of its own, which is looked up by path
        // below. The 1000-byte file is far under the limit but must still be counted.
        tree.file("home/Downloads/big.bin", 25 * kMB);
        tree.file("home/Documents/small.txt", 1000);
        tree.mkdir("home/empty");
        auto clock = std::make_shared<FakeClock>();
        auto job = makeJob(tree, tree.at("home"), clock);

        std::vector<std::chrono::steady_clock::time_point> reports;
        const auto outcome = job.run([&](const DiskScanner::Progress&) { reports.push_back(std::chrono::steady_clock::now()); });
        QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or(QString())));
        QVERIFY(outcome.snapshot);
        const Snapshot& s = *outcome.snapshot;
        QCOMPARE(s.rootPath(), tree.at("home"));
        QCOMPARE(s.fileCount, int64_t(2));
        QVERIFY(s.root.size >= 25 * kMB);
        QVERIFY(s.node(tree.at("home/Downloads/big.bin")));
        QCOMPARE(s.minNodeSize, int64_t(20'000'000));
        QCOMPARE(s.format, std::optional<int>(3));
        QCOMPARE(s.date, clock->now());
        QCOMPARE(s.fullScanDate, std::optional<Date>(clock->now()));  // a full scan
        QCOMPARE(s.volumeFree, 123 * kMB);
        QCOMPARE(s.volumeTotal, 500 * kMB);
        QVERIFY(s.eventID.has_value());

        const auto entries = job.store.entries();
        QCOMPARE(entries.size(), size_t(1));
        auto loaded = job.store.load(entries.front());
        QVERIFY(std::holds_alternative<Snapshot>(loaded));
        // Compares the loaded tree with the one handed back, so anything lost in writing or
        // reading the file shows up.
        QCOMPARE(std::get<Snapshot>(loaded).root, s.root);

        QVERIFY(!reports.empty());
        // The gaps between reports must follow the throttle. With a single report there is no gap
        // to check.
        for (size_t i = 1; i < reports.size(); ++i) QVERIFY(reports[i] - reports[i - 1] > std::chrono::milliseconds(500));
    }

    // The seed's folder "b" carries a made-up size: it shows in the result exactly when
    // the folder was taken from the seed instead of being read.
    void seededScanReusesWhatTheHistorySaysIsUnchanged_data() {
        QTest::addColumn<bool>("reliable");
        QTest::addRow("reliable history: incremental") << true;
        QTest::addRow("dropped events: full scan") << false;
    }

    void seededScanReusesWhatTheHistorySaysIsUnchanged() {
        QFETCH(bool, reliable);
        TempTree tree;
        tree.file("home/a/big.bin", 21 * kMB);
        tree.file("home/b/big.bin", 21 * kMB);
        auto clock = std::make_shared<FakeClock>();
        auto first = makeJob(tree, tree.at("home"), clock);
        // A real scan supplies the seed, so its tree matches the folders on disk except for the
        // size changed below.
        auto seedOutcome = first.run([](const DiskScanner::Progress&) {});
        QVERIFY(seedOutcome.snapshot);
        Snapshot seed = *seedOutcome.snapshot;
        Node* b = child(seed.root, "b");
        QVERIFY(b);
        const int64_t realSize = b->size;
        b->size = realSize + 7 * kMB;
        seed.eventID = 50;
        // Puts the seed's full scan an hour back and, with the clock moved on afterwards, makes it
        // differ from the new scan's time. The date in the result then tells which kind of scan
        // ran.
        const Date fullScan = clock->now().adding(-3600);
        seed.fullScanDate = fullScan;

        clock->advance(600);
        auto history = std::make_shared<FakeHistory>();
        // The event names folder a alone, so b counts as unchanged. With the dropped flag the list
        // of changes is incomplete and no folder may be taken from the seed.
        history->events.push_back({tree.at("home/a/"), reliable ? 0u : ChangeFlags::kernelDropped});
        auto job = makeJob(tree, tree.at("home"), clock);
        job.seed = std::make_shared<const Snapshot>(seed);
        job.history = history;
        const auto outcome = job.run([](const DiskScanner::Progress&) {});
        QVERIFY(outcome.snapshot);
        // In both rows the history is asked exactly once, starting at the seed's id: a dropped
        // event becomes known only through the replay.
        QCOMPARE(history->asked, std::vector<uint64_t>{50});
        QCOMPARE(outcome.snapshot->eventID, std::optional<uint64_t>(100));
        const Node* reread = outcome.snapshot->node(tree.at("home/b"));
        QVERIFY(reread);
        // Reuse keeps the extra 7 MB; reading the folder again brings back the real size.
        QCOMPARE(reread->size, reliable ? realSize + 7 * kMB : realSize);
        // An incremental scan hands on the date of the last full one and does not count as full
        // itself.
        QCOMPARE(outcome.snapshot->fullScanDate, std::optional<Date>(reliable ? fullScan : clock->now()));
    }

    void failuresAreOneLine_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("expected");
        // Nothing is created in the tree, so both roots are missing. The message shortens the home
        // folder to ~, alone or as the start of a longer path.
        QTest::addRow("home folder missing") << "home" << "Couldn't scan ~.";
        QTest::addRow("folder under home missing") << "home/gone" << "Couldn't scan ~/gone.";
    }

    void failuresAreOneLine() {
        QFETCH(QString, root);
        QFETCH(QString, expected);
        TempTree tree;
        auto job = makeJob(tree, tree.at(root.toStdString()), std::make_shared<FakeClock>());
        const auto outcome = job.run([](const DiskScanner::Progress&) {});
        QVERIFY(!outcome.snapshot);
        QCOMPARE(outcome.failure, std::optional<QString>(expected));
        QVERIFY(job.store.entries().empty());
    }

    void unsavableSnapshotIsStillHandedBack() {
        TempTree tree;
        tree.file("home/a.txt", 10);
        // A regular file at this path keeps the store from creating its folder or writing into it.
        tree.text("store", "a file where the folder should be");
        auto job = makeJob(tree, tree.at("home"), std::make_shared<FakeClock>());
        const auto outcome = job.run([](const DiskScanner::Progress&) {});
        QVERIFY(outcome.snapshot);
        QVERIFY(outcome.failure);
        QVERIFY(outcome.failure->startsWith("Couldn't save scan results: "));
        // Some reason has to follow the prefix; its wording depends on the system and is not
        // compared.
        QVERIFY(outcome.failure->size() > int(strlen("Couldn't save scan results: ")));
    }

    void cancelledScanGivesNothingAndSavesNothing() {
        TempTree tree;
        tree.file("home/a.txt", 10);
        auto job = makeJob(tree, tree.at("home"), std::make_shared<FakeClock>());
        // Set before the run, so the scan is cancelled from the start. Cancelling is no error:
        // there is neither a snapshot nor a message.
        job.flag->set(true);
        const auto outcome = job.run([](const DiskScanner::Progress&) {});
        QVERIFY(!outcome.snapshot);
        QVERIFY(!outcome.failure);
        QVERIFY(job.store.entries().empty());
    }

    // The older scan passed its last check before the walk ended, then was cancelled and
    // replaced by a scan that ends in the same second: the newer file must be what stays.
    void cancelledScanNeverOverwritesItsSuccessorsFile() {
        TempTree tree;
        tree.file("home/a.txt", 10);
        // Both scans share this clock and it is never advanced, so their snapshots carry the same
        // date.
        auto clock = std::make_shared<FakeClock>();

        std::mutex m;
        std::condition_variable cv;
        bool oldAtSave = false;
        bool releaseOld = false;
        auto old = makeJob(tree, tree.at("home"), clock);
        // Runs on the old scan's thread and parks it just before the save. Waiting gives up the
        // mutex, so the test can go on and release it later.
        old.beforeSave = [&] {
            std::unique_lock lock(m);
            oldAtSave = true;
            cv.notify_all();
            cv.wait(lock, [&] { return releaseOld; });
        };
        ScanOutcome oldOutcome;
        std::thread oldThread([&] { oldOutcome = old.run([](const DiskScanner::Progress&) {}); });
        bool reachedSave = false;
        {
            std::unique_lock lock(m);
            reachedSave = cv.wait_for(lock, std::chrono::seconds(20), [&] { return oldAtSave; });
        }
        if (!reachedSave) {
            // A std::thread that is still joinable ends the program when destroyed, so it is
            // joined before QFAIL leaves the function.
            oldThread.join();
            QFAIL("the first scan never reached its save");
        }
        old.flag->set(true);  // the user cancels...
        // Tells the two results apart: the old scan saw one file, the new one sees two.
        tree.file("home/b.txt", 10);
        auto fresh = makeJob(tree, tree.at("home"), clock);  // ...and scans again
        const auto freshOutcome = fresh.run([](const DiskScanner::Progress&) {});
        QVERIFY(freshOutcome.snapshot);
        {
            std::lock_guard lock(m);
            releaseOld = true;
            cv.notify_all();
        }
        // The store may be read only after this, once the old scan can no longer write to it.
        oldThread.join();

        const auto entries = fresh.store.entries();
        QCOMPARE(entries.size(), size_t(1));
        auto loaded = fresh.store.load(entries.front());
        QVERIFY(std::holds_alternative<Snapshot>(loaded));
        // One entry alone would not show whose it is; the count of two proves that it is the newer
        // scan's.
        QCOMPARE(std::get<Snapshot>(loaded).fileCount, int64_t(2));
    }

    void startRunsOnANamedIdleThreadAndFinishesOnce() {
        TempTree tree;
        tree.file("home/a.txt", 10);
        auto job = makeJob(tree, tree.at("home"), std::make_shared<FakeClock>());
        std::mutex m;
        std::condition_variable cv;
        int finished = 0;
        // Linux limits thread names to 15 characters and a terminator. The expected name has 14.
        char name[16] = {};
        bool elsewhere = false;
        const auto caller = std::this_thread::get_id();
        // The finish callback runs on the scan thread and uses this function's locals by
        // reference, so the test waits for it before looking at them.
        ScanJob::start(
            std::move(job), [](const DiskScanner::Progress&) {},
            [&](ScanOutcome outcome) {
                std::lock_guard lock(m);
                pthread_getname_np(pthread_self(), name, sizeof name);
                elsewhere = std::this_thread::get_id() != caller;
                // A finish without a snapshot adds 100, so the comparison with 1 below also fails
                // if the scan ended without a result.
                finished += outcome.snapshot ? 1 : 100;
                cv.notify_all();
            });
        std::unique_lock lock(m);
        // The wait returns with the mutex held again, which makes it sound to read the fields
        // written on the other thread.
        QVERIFY(cv.wait_for(lock, std::chrono::seconds(20), [&] { return finished > 0; }));
        QCOMPARE(finished, 1);
        QVERIFY(elsewhere);
        QCOMPARE(QString(name), QStringLiteral("Marrowfen scan"));
    }
};

QTEST_GUILESS_MAIN(ScanJobTest)
#include "scan_job_test.moc"
