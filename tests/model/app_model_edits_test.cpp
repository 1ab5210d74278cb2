// Edits, saves and re-measures against the real store, writer and scanner on a temporary home.
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <filesystem>

#include "model_harness.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::snapshotOf;
using marrowfen::testing::settle;

namespace {

// Takes the front entry as the newest. An empty store and a file that fails to load both give
// nullopt, so a caller can't tell the two apart.
std::optional<Snapshot> loadNewest(const SnapshotStore& store) {
    auto entries = store.entries();
    if (entries.empty()) return std::nullopt;
    auto loaded = store.load(entries.front());
    if (auto* snapshot = std::get_if<Snapshot>(&loaded)) return *snapshot;
    return std::nullopt;
}

// A snapshot of the harness's home folder as the scanner sees it right now.
Snapshot scanned(const ModelHarness& h, Date date) {
    // Measures before returning, with the model's own minimum node size, so that a later remeasure
    // of an unchanged folder can come out equal to this snapshot.
    auto result = SnapshotHistory::measureNow(h.home, AppModel::minNodeSize).result;
    // The harness's home has to exist as a walkable folder here, because the lines below
    // dereference the result.
    Q_ASSERT(result);
    const int64_t files = result->fileCount;
    return Snapshot(date, 1.0, result->root, files, 1, 2, AppModel::minNodeSize, std::nullopt, date);
}

}  // namespace

// Each test builds its own ModelHarness, so no files or model state pass from one test to the
// next. The usual course is to install a snapshot, act through snapshots(), wait, then read the
// model. The wait matters because saves, measurements and list updates finish after the call that
// started them: settle() covers queued work, while remeasure reports through a callback that sets
// a flag for QTRY_VERIFY.
class AppModelEditsTest : public QObject {
    Q_OBJECT

private slots:
    void editsAreSavedInRevisionOrder() {
        ModelHarness h;
        AppModel& m = *h.model;
        std::vector<Node> files;
        // Sizes differ by one byte per file, so each removal leaves a distinct root size and a
        // stale save can't pass for the last one.
        for (int i = 0; i < 40; ++i) files.push_back(file("f" + std::to_string(i), 30'000'000 + i));
        marrowfen::testing::install(m, snapshotOf(folder(h.home, files)));

        // Twenty edits in a row, each removing one file: twenty saves of one snapshot file, each
        // with its own revision.
        for (int i = 0; i < 40; i += 2) {
            const std::string path = h.home + "/f" + std::to_string(i);
            // The lambda borrows path, which dies with this loop pass, so the edit has to run
            // before applyEdit returns. Only the saving is left for later.
            m.snapshots()->applyEdit(path, [&](Snapshot& s) { return s.remove(path); });
        }
        // A copy, because the model is destroyed on the next line and m dangles from then on.
        const Snapshot shown = *m.snapshots()->shown();
        h.model.reset();  // waits for the queued saves
        settle();
        auto saved = loadNewest(SnapshotStore(h.storeFolder()));
        QVERIFY(saved);
        QCOMPARE(saved->root, shown.root);  // the last revision is what the file holds
        // The loop removed f0, f2 and so on up to f38, which leaves the 20 files with odd numbers.
        QCOMPARE(saved->fileCount, int64_t(20));
        // Edits rewrite the snapshot's one file; twenty saves must not add twenty entries to the
        // history.
        QCOMPARE(SnapshotStore(h.storeFolder()).entries().size(), size_t(1));
    }

    void failedSaveShowsItsMessageAndKeepsTheEdit() {
        ModelHarness h;
        // The store's folder is a file: every save fails.
        h.tree.text("blocked", "not a folder");
        // This test builds its own model, since the harness's model has a working store. The
        // harness still supplies the clock, the folders and the home path, and as it is declared
        // first it outlives the lambda below that refers to it.
        ModelServices services = marrowfen::testing::testServices(h.clock, h.tree.at("config"));
        services.homeFolder = [&] { return h.home; };
        AppModel m(SnapshotStore(h.tree.at("blocked") + "/Snapshots"), std::move(services));
        marrowfen::testing::install(m, snapshotOf(folder(h.home, {file("a", 30'000'000), file("b", 40'000'000)})));
        m.snapshots()->applyEdit(h.home + "/a", [&](Snapshot& s) { return s.remove(h.home + "/a"); });
        // The edit shows at once but the save fails later, so the message has to be waited for.
        QTRY_VERIFY_WITH_TIMEOUT(marrowfen::testing::message(m).has_value(), 10000);
        QVERIFY2(marrowfen::testing::message(m)->startsWith("Couldn't save changes to the scan: "), qPrintable(*marrowfen::testing::message(m)));
        // Longer than the bare prefix: a reason must follow it.
        QVERIFY(marrowfen::testing::message(m)->size() > QString("Couldn't save changes to the scan: ").size());
        QVERIFY(!m.snapshots()->shown()->node(h.home + "/a"));
        // 70,000,000 less the 30,000,000 of "a". The failed save doesn't roll the edit back.
        QCOMPARE(m.snapshots()->shown()->root.size, int64_t(40'000'000));
    }

    void measure_data() {
        QTest::addColumn<QString>("what");
        QTest::addRow("folder") << "folder";
        QTest::addRow("file") << "file";
        QTest::addRow("missing") << "missing";
    }
    // Runs once per row of measure_data. A folder exists and has a result, a file exists without
    // one, and a missing path has neither. That difference lets a caller tell "gone" from "there,
    // but can't be walked".
    void measure() {
        QFETCH(QString, what);
        ModelHarness h;
        h.tree.file("home/Stuff/big.bin", 30'000'000);
        std::string path = h.home + (what == "folder" ? "/Stuff" : what == "file" ? "/Stuff/big.bin" : "/gone");
        std::optional<Measurement> got;
        SnapshotHistory::measure(path, AppModel::minNodeSize, h.model.get(), [&](Measurement m) { got = std::move(m); });
        QTRY_VERIFY(got.has_value());
        QCOMPARE(got->exists, what != "missing");
        QCOMPARE(got->result.has_value(), what == "folder");
        if (what == "folder") {
            QCOMPARE(got->result->root.name, path);
            // A lower bound, because the size on disk can exceed the number of bytes written.
            QVERIFY(got->result->root.size >= 30'000'000);
        }
    }

    void remeasureDeletedFolderRemovesItsNode() {
        ModelHarness h;
        AppModel& m = *h.model;
        h.tree.file("home/Keep/k.bin", 25'000'000);
        h.tree.file("home/Gone/sub/g.bin", 30'000'000);
        marrowfen::testing::install(m, scanned(h, h.clock->now()));
        const int64_t before = m.snapshots()->shown()->root.size;
        // Read while the node is still there; after the remeasure there is nothing left to ask for
        // its size.
        const int64_t gone = m.snapshots()->shown()->node(h.home + "/Gone")->size;
        QVERIFY(m.snapshots()->shown()->node(h.home + "/Gone/sub"));

        std::filesystem::remove_all(h.tree.at("home/Gone"));
        bool done = false;
        const int64_t revision = m.snapshots()->revision();
        // As the tests below show, the first flag treats a path that exists but can't be walked as
        // emptied, and the second adds a folder the snapshot doesn't hold yet. A deleted folder
        // needs neither to lose its node.
        m.snapshots()->remeasure(h.home + "/Gone", false, false, [&] { done = true; });
        QTRY_VERIFY(done);
        // One remeasure counts as one edit, even though it drops a whole subtree.
        QCOMPARE(m.snapshots()->revision(), revision + 1);
        QVERIFY(!m.snapshots()->shown()->node(h.home + "/Gone"));
        QCOMPARE(m.snapshots()->shown()->root.size, before - gone);
        settle();
    }

    void remeasureWithTheSameSizeChangesNothing() {
        ModelHarness h;
        AppModel& m = *h.model;
        h.tree.file("home/Same/a.bin", 30'000'000);
        marrowfen::testing::install(m, scanned(h, h.clock->now()));
        // Different contents, same allocated size.
        std::filesystem::remove(h.tree.at("home/Same/a.bin"));
        h.tree.file("home/Same/b.bin", 30'000'000);
        // Kept to show at the end that the model still presents this very snapshot and made no new
        // one.
        const SnapshotRef before = m.snapshots()->shown();
        const int64_t revision = m.snapshots()->revision();
        bool done = false;
        m.snapshots()->remeasure(h.home + "/Same", false, false, [&] { done = true; });
        // The callback has to come even when there is nothing to change, or a caller waiting for
        // it would hang.
        QTRY_VERIFY(done);
        QCOMPARE(m.snapshots()->revision(), revision);
        QCOMPARE(m.snapshots()->shown(), before);
    }

    void remeasureGrownFolderAndAddIfMissing() {
        ModelHarness h;
        AppModel& m = *h.model;
        h.tree.file("home/Grow/a.bin", 30'000'000);
        marrowfen::testing::install(m, scanned(h, h.clock->now()));
        const int64_t rootBefore = m.snapshots()->shown()->root.size;
        h.tree.file("home/Grow/b.bin", 30'000'000);
        h.tree.file("home/New/n.bin", 40'000'000);

        bool done = false;
        m.snapshots()->remeasure(h.home + "/Grow", false, false, [&] { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(m.snapshots()->shown()->node(h.home + "/Grow")->size >= 60'000'000);

        // Without this reset the next wait would pass at once on the flag left by the first
        // remeasure.
        done = false;
        // New was created after the scan, so the snapshot has no node for it and the last flag
        // must be true.
        m.snapshots()->remeasure(h.home + "/New", false, true, [&] { done = true; });
        QTRY_VERIFY(done);
        QVERIFY(m.snapshots()->shown()->node(h.home + "/New"));
        // At least 30,000,000 more in Grow plus 40,000,000 in New.
        QVERIFY(m.snapshots()->shown()->root.size >= rootBefore + 70'000'000);
        settle();
    }

    void remeasurePathThatCannotBeWalked() {
        ModelHarness h;
        AppModel& m = *h.model;
        h.tree.file("home/Keep/k.bin", 25'000'000);
        h.tree.file("home/big.bin", 30'000'000);  // exists, but is no folder to walk
        marrowfen::testing::install(m, scanned(h, h.clock->now()));
        const std::string path = h.home + "/big.bin";
        QVERIFY(m.snapshots()->shown()->node(path));
        const int64_t rootBefore = m.snapshots()->shown()->root.size;
        // Saved as a number because the node is gone by the time the root is compared.
        const int64_t size = m.snapshots()->shown()->node(path)->size;
        const int64_t revision = m.snapshots()->revision();

        bool done = false;
        m.snapshots()->remeasure(path, false, false, [&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(m.snapshots()->revision(), revision);  // not assumed emptied: unchanged
        QVERIFY(m.snapshots()->shown()->node(path));

        done = false;
        m.snapshots()->remeasure(path, true, false, [&] { done = true; });
        QTRY_VERIFY(done);
        // Assumed emptied: the empty node falls below the minimum and leaves its parent, whose
        // size drops by the old size.
        QCOMPARE(m.snapshots()->revision(), revision + 1);
        QVERIFY(!m.snapshots()->shown()->node(path));
        QCOMPARE(m.snapshots()->shown()->root.size, rootBefore - size);
        settle();
    }

    void growthAgainstTheStoredBaseline() {
        ::testing::XdgGuard xdg;
        ModelHarness h;
        AppModel& m = *h.model;
        const SnapshotStore store(h.storeFolder());
        const Date now = h.clock->now();
        Snapshot older = snapshotOf(folder(h.home, {folder("Downloads", {file("a", 100'000'000)})}), now.adding(-86400));
        older.volumeFree = 77'000'000'000;
        auto saved = store.save(older);
        QVERIFY(std::holds_alternative<SnapshotStore::Entry>(saved));
        const auto baseline = std::get<SnapshotStore::Entry>(saved);
        marrowfen::testing::install(m, snapshotOf(folder(h.home, {folder("Downloads", {file("a", 100'000'000),
                                                                          file("b", 900'000'000)})}),
                                      now));
        // Choosing the entry comes first; the recompute that follows brings the growth list and
        // the free figure in line with it.
        m.snapshots()->setBaselineEntry(baseline);
        m.snapshots()->recompute();
        settle();
        QVERIFY(!m.snapshots()->baselineUnavailable());
        QVERIFY(m.snapshots()->hasBaselineFree());
        QCOMPARE(m.snapshots()->baselineFree(), qint64(77'000'000'000));
        QVERIFY(!m.lists()->growth()->items().empty());
        // Downloads grew from 100,000,000 to 1,000,000,000 and "b" from nothing to 900,000,000, so
        // the delta is the same whichever of them leads the list.
        QCOMPARE(m.lists()->growth()->items().front().delta, int64_t(900'000'000));

        // A baseline of another root: no growth, no free figure, but not unavailable either.
        Snapshot disk = snapshotOf(folder("/", {}), now.adding(-3600));
        const auto diskEntry = std::get<SnapshotStore::Entry>(store.save(disk));
        m.snapshots()->setBaselineEntry(diskEntry);
        m.snapshots()->recompute();
        settle();
        QVERIFY(m.lists()->growth()->items().empty());
        QVERIFY(!m.snapshots()->hasBaselineFree());
        QVERIFY(!m.snapshots()->baselineUnavailable());

        // The baseline's file disappears: unavailable, empty growth, other lists still filled.
        m.snapshots()->setBaselineEntry(baseline);
        // The entry stays chosen while its file goes, so the loss comes to light at the recompute.
        std::filesystem::remove(baseline.url);
        m.snapshots()->recompute();
        settle();
        QVERIFY(m.snapshots()->baselineUnavailable());
        QVERIFY(m.lists()->growth()->items().empty());
        QVERIFY(!m.snapshots()->hasBaselineFree());
        QVERIFY(!m.lists()->largestFiles()->items().empty());
    }

    // The baseline is decoded once for any number of edits, and again only when another
    // baseline is chosen or the last attempt could not read it.
    void theBaselineIsDecodedOncePerChoice() {
        ModelHarness h;
        AppModel& m = *h.model;
        const SnapshotStore store(h.storeFolder());
        const Date now = h.clock->now();
        const auto dayOld = std::get<SnapshotStore::Entry>(
            store.save(snapshotOf(folder(h.home, {file("a", 100'000'000)}), now.adding(-86400))));
        const auto weekOld = std::get<SnapshotStore::Entry>(
            store.save(snapshotOf(folder(h.home, {file("a", 50'000'000)}), now.adding(-7 * 86400))));
        marrowfen::testing::install(
            m, snapshotOf(folder(h.home, {file("a", 400'000'000), file("b", 30'000'000), file("c", 30'000'000)}), now));
        m.snapshots()->setBaselineEntry(dayOld);
        m.snapshots()->recompute();
        settle();
        QCOMPARE(m.snapshots()->baselineDecodes(), 1);
        // Removing "b" and "c" triggers new growth figures but leaves "a" alone, so its delta
        // stays 400,000,000 - 100,000,000 = 300,000,000.
        for (const char* name : {"b", "c"}) {
            const std::string path = h.home + "/" + name;
            m.snapshots()->applyEdit(path, [&](Snapshot& s) { return s.remove(path); });
            settle();
        }
        QCOMPARE(m.snapshots()->baselineDecodes(), 1);
        QCOMPARE(m.lists()->growth()->items().front().delta, int64_t(300'000'000));

        // Another baseline is decoded, and growth is measured against it.
        m.snapshots()->setBaselineEntry(weekOld);
        m.snapshots()->recompute();
        settle();
        QCOMPARE(m.snapshots()->baselineDecodes(), 2);
        // 400,000,000 now against 50,000,000 a week ago.
        QCOMPARE(m.lists()->growth()->items().front().delta, int64_t(350'000'000));

        // A baseline that cannot be read is tried again at the next recompute.
        const std::string kept = weekOld.url + ".kept";
        // Moved aside instead of deleted, so the same file can come back under its old name.
        std::filesystem::rename(dayOld.url, kept);
        m.snapshots()->setBaselineEntry(dayOld);
        m.snapshots()->recompute();
        settle();
        QVERIFY(m.snapshots()->baselineUnavailable());
        std::filesystem::rename(kept, dayOld.url);
        // No new choice of baseline here: the recompute alone must retry after the failed attempt.
        m.snapshots()->recompute();
        settle();
        QVERIFY(!m.snapshots()->baselineUnavailable());
        QCOMPARE(m.lists()->growth()->items().front().delta, int64_t(300'000'000));
        // One decode for dayOld, one for weekOld and one for dayOld again after its return. The
        // first decode of dayOld isn't reused.
        QCOMPARE(m.snapshots()->baselineDecodes(), 3);  // the missing file was not read at all
    }

    // The decoded baseline lasts only as long as its file: deleted, it is unavailable; replaced
    // (also by a file of the same name), growth is measured against the new one.
    void theBaselineFollowsItsFile() {
        ModelHarness h;
        AppModel& m = *h.model;
        const SnapshotStore store(h.storeFolder());
        const Date now = h.clock->now();
        // The date is fixed, so each call writes to the same entry and only the size of "a"
        // differs.
        const auto saveBaseline = [&](int64_t size) {
            return std::get<SnapshotStore::Entry>(store.save(snapshotOf(folder(h.home, {file("a", size)}), now.adding(-86400))));
        };
        const auto baseline = saveBaseline(100'000'000);
        marrowfen::testing::install(m, snapshotOf(folder(h.home, {file("a", 400'000'000)}), now));
        m.snapshots()->setBaselineEntry(baseline);
        m.snapshots()->recompute();
        settle();
        QCOMPARE(m.lists()->growth()->items().front().delta, int64_t(300'000'000));

        std::filesystem::remove(baseline.url);
        m.snapshots()->recompute();
        settle();
        QVERIFY(m.snapshots()->baselineUnavailable());
        QVERIFY(m.lists()->growth()->items().empty());

        // The first size arrives while the baseline is unavailable, the second replaces a file
        // that has already been decoded. Growth must be 200,000,000 and then 250,000,000.
        const int64_t sizes[] = {200'000'000, 150'000'000};
        for (const int64_t size : sizes) {
            // This check also does the work: the call inside it writes the new baseline file.
            QCOMPARE(saveBaseline(size), baseline);  // the same entry, another file
            m.snapshots()->recompute();
            settle();
            QVERIFY(!m.snapshots()->baselineUnavailable());
            QCOMPARE(m.lists()->growth()->items().front().delta, 400'000'000 - size);
        }
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(AppModelEditsTest)
#include "app_model_edits_test.moc"
