// The main road of a scan through the model with the real scanner, store and change journal:
// a full scan, changes on disk, then a rescan seeded from the first snapshot. The seeded result
// and every list built from it must equal what a fresh full scan gives.

#include <QTest>
#include <QThreadPool>

#include <unistd.h>

#include <filesystem>

#include "model_harness.h"
#include "platform/change_journal.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::settle;

namespace {

constexpr int64_t MB = 1'000'000;
constexpr double hour = 3600;

bool scanEnds(AppModel& m) {
    const bool ended = QTest::qWaitFor([&] { return !m.scanning()->progress(); }, 30000);
    settle();
    return ended;
}

// Lists are recomputed off the main thread after install; wait until they are in.
bool listsArrive(AppModel& m) {
    const bool arrived = QTest::qWaitFor([&] { return !m.lists()->largestFiles()->items().empty(); }, 10000);
    settle();
    return arrived;
}

}  // namespace

class AppModelRoadTest : public QObject {
    Q_OBJECT

private slots:
    void seededRescanGivesTheListsOfAFullScan() {
        ::testing::XdgGuard xdg;
        auto journal = std::make_shared<ChangeJournal>();
        ModelHarness h(std::nullopt, [&](ModelServices& services) {
            services.notifier = nullptr;
            services.changeHistory = journal;
            services.followScanRoot = [journal](const std::string& root) { journal->retarget(root); };
        });
        AppModel& m = *h.model;
        h.tree.file("home/Videos/a.mov", 30 * MB);
        h.tree.file("home/Downloads/big.bin", 25 * MB);
        h.tree.file("home/Downloads/keep/old.iso", 22 * MB);
        h.tree.file("home/.npm/_cacache/content/blob.bin", 60 * MB);
        h.tree.file("home/notes.txt", 100);
        ::sync();  // allocated sizes settle once delayed allocation is done
        h.reading = VolumeStatus{"data", 500'000 * MB, 100'000 * MB};
        m.space()->refreshVolume();

        // The journal must cover the root before the first scan takes its identifier.
        QVERIFY(journal->retarget(h.home));
        QVERIFY(QTest::qWaitFor([&] { return journal->stats().covering; }, 10000));

        m.scanning()->scan();
        QVERIFY(scanEnds(m));
        QVERIFY(listsArrive(m));
        const SnapshotRef first = m.snapshots()->shown();
        QVERIFY(first);
        QVERIFY(first->eventID && *first->eventID != 0);

        // Changes of every kind: a big new file deep down, one grown in place, one deleted,
        // a folder renamed.
        h.tree.file("home/Videos/2026/new.mov", 130 * MB);
        h.tree.file("home/Videos/a.mov", 45 * MB);
        std::filesystem::remove(h.tree.at("home/Downloads/big.bin"));
        std::filesystem::rename(h.tree.at("home/Downloads/keep"), h.tree.at("home/Downloads/kept"));

        ::sync();
        h.clock->advance(2 * hour);
        m.scanning()->scan();
        QVERIFY(scanEnds(m));
        settle();
        const SnapshotRef second = m.snapshots()->shown();
        QVERIFY(second && second != first);
        // Seeded: an incremental scan carries the full scan's date over.
        QVERIFY(second->fullScanDate && first->fullScanDate);
        QCOMPARE(second->fullScanDate->sinceReference, first->fullScanDate->sinceReference);

        // A fresh full scan of the same tree, through a model of its own with no history.
        ModelHarness fresh(h.home, [](ModelServices& services) {
            services.notifier = nullptr;
        });
        fresh.reading = h.reading;
        fresh.model->space()->refreshVolume();
        fresh.model->scanning()->scan();
        QVERIFY(scanEnds(*fresh.model));
        QVERIFY(listsArrive(*fresh.model));
        const SnapshotRef full = fresh.model->snapshots()->shown();
        QVERIFY(full);

        QVERIFY(second->root == full->root);
        QCOMPARE(second->fileCount, full->fileCount);
        QVERIFY(m.lists()->largestFiles()->items() == fresh.model->lists()->largestFiles()->items());
        QVERIFY(m.lists()->devCleanups()->items() == fresh.model->lists()->devCleanups()->items());
        QVERIFY(m.lists()->suggestions()->items() == fresh.model->lists()->suggestions()->items());
        QVERIFY(m.lists()->worktrees()->items() == fresh.model->lists()->worktrees()->items());
        QVERIFY(m.lists()->huggingFace()->items() == fresh.model->lists()->huggingFace()->items());
        QCOMPARE(m.lists()->largestFiles()->items().front().path, h.home + "/Videos/2026/new.mov");
        QVERIFY(!m.lists()->devCleanups()->items().empty());

        // History and baseline: the first scan is the baseline, and what grew is against it.
        QCOMPARE(m.snapshots()->entries().size(), size_t(2));
        QVERIFY(m.snapshots()->baselineEntry());
        QCOMPARE(m.snapshots()->baselineEntry()->date.sinceReference, std::floor(first->date.sinceReference));
        QVERIFY(QTest::qWaitFor([&] { return !m.lists()->growth()->items().empty(); }, 10000));
        // The home folder grew by 120 MB, nearly all of it in one new file.
        QCOMPARE(m.lists()->growth()->items().front().path, h.home + "/Videos/2026/new.mov");
        QVERIFY(m.lists()->growth()->items().front().isNew);
        journal->stop();
    }
};

QTEST_GUILESS_MAIN(AppModelRoadTest)
#include "app_model_road_test.moc"
