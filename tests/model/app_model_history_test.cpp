// History, baseline choice, recomputation and edits of the shown snapshot.
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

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

// The path lies under /nowhere, where no file is written, so an entry stands for a stored scan
// that cannot be read. The cast cuts the time to whole seconds for the name.
SnapshotStore::Entry entryAt(double unix) {
    return {Date::fromUnix(unix), "/nowhere/" + std::to_string(int64_t(unix)) + ".json"};
}

// A home snapshot with a Trash of `trashSize` bytes and two large files.
Snapshot homeSnapshot(const std::string& home, int64_t trashSize) {
    // The tree is built from the inside out because each folder takes its finished children. The
    // root is named with the full home path, so lookups such as home + "/Movies/a.mov" find their
    // node. The trashed file sits at .local/share/Trash/files/old.iso, and the root holds
    // trashSize plus 5'000'000'000 bytes.
    Node trash = folder("Trash", {folder("files", {file("old.iso", trashSize)})});
    Node share = folder("share", {trash});
    Node local = folder(".local", {share});
    Node movies = folder("Movies", {file("a.mov", 3'000'000'000), file("b.mov", 2'000'000'000)});
    return snapshotOf(folder(home, {local, movies}));
}

}  // namespace

// Most tests here install a hand-made snapshot in a fresh harness, start work through the snapshot
// history and call settle() before they look at the lists, because the results arrive later. Where
// a check comes before settle(), the point is that the effect has to be immediate.
class AppModelHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void defaultBaseline_data() {
        QTest::addColumn<QList<double>>("ages");  // hours before the newest, newest first
        QTest::addColumn<int>("chosen");          // index into ages, -1 for nothing
        // With no entry, or only the newest one, there is nothing older to compare with, so no
        // baseline is expected.
        QTest::addRow("empty") << QList<double>{} << -1;
        QTest::addRow("one entry") << QList<double>{0} << -1;
        QTest::addRow("two entries: always the second") << QList<double>{0, 1} << 1;
        // With a single candidate the distance to a day does not matter: 400 hours is still
        // chosen.
        QTest::addRow("two entries, far away") << QList<double>{0, 400} << 1;
        // Distances from 24 hours are 22, 4, 2 and 26 for the ages 2, 20, 26 and 50, so the entry
        // at index 3 wins although it is older than a day.
        QTest::addRow("nearest to a day") << QList<double>{0, 2, 20, 26, 50} << 3;
        QTest::addRow("23 and 25 hours: the newer wins") << QList<double>{0, 23, 25} << 1;
        // Both candidates are again one hour off, but index 1 is now the 25-hour entry. A tie goes
        // to the one listed first, which is the newer one only while the list runs newest first.
        QTest::addRow("25 then 23 hours listed out of order") << QList<double>{0, 25, 23} << 1;
        QTest::addRow("exactly a day") << QList<double>{0, 6, 12, 24, 48} << 3;
    }
    void defaultBaseline() {
        QFETCH(QList<double>, ages);
        QFETCH(int, chosen);
        std::vector<SnapshotStore::Entry> history;
        // Ages count back from a fixed moment: 24 hours gives 1'800'000'000 - 24 * 3600 =
        // 1'799'913'600.
        for (double age : ages) history.push_back(entryAt(1'800'000'000 - age * hour));
        auto baseline = SnapshotHistory::defaultBaseline(history);
        if (chosen < 0) {
            QVERIFY(!baseline);
        } else {
            QVERIFY(baseline);
            // The result is an entry, not an index, so it is compared by value. The cast is
            // reached only when chosen is not negative.
            QVERIFY(*baseline == history[size_t(chosen)]);
        }
    }

    void recomputeWithoutSnapshotClearsEverything() {
        ::testing::XdgGuard xdg;
        ModelHarness h;
        AppModel& m = *h.model;
        // A trash of 2 GB is over the card's 1 GB limit, so there is a trash card to clear later.
        // The two checks after settle() prove that the lists were filled; without them the
        // clearing below could pass on an empty model.
        marrowfen::testing::install(m, homeSnapshot(h.home, 2'000'000'000));
        m.snapshots()->recompute();
        settle();
        QVERIFY(!m.lists()->largestFiles()->items().empty());
        QVERIFY(m.lists()->trashInfo());

        // No shown snapshot: cleared at once, on this thread, without waiting.
        marrowfen::testing::clearSnapshot(m);
        m.snapshots()->recompute();
        QVERIFY(m.lists()->largestFiles()->items().empty() && m.lists()->suggestions()->items().empty() && m.lists()->growth()->items().empty());
        QVERIFY(!m.lists()->trashInfo() && !m.snapshots()->hasBaselineFree() && !m.snapshots()->baselineUnavailable());
    }

    void trashCardThreshold_data() {
        QTest::addColumn<qint64>("trashSize");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("suggestion");
        // The card's limit includes 1'000'000'000 itself, and the card replaces the suggestion, so
        // the two never appear together in these rows. The last two rows place the suggestion's
        // minimum above 499'999'999 and no higher than 999'999'999.
        QTest::addRow("exactly 1 GB: card, no suggestion") << qint64(1'000'000'000) << true << false;
        QTest::addRow("one byte less: suggestion only") << qint64(999'999'999) << false << true;
        QTest::addRow("below the suggestion minimum: neither") << qint64(499'999'999) << false << false;
    }
    void trashCardThreshold() {
        QFETCH(qint64, trashSize);
        QFETCH(bool, card);
        QFETCH(bool, suggestion);
        ::testing::XdgGuard xdg;
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, trashSize));
        m.snapshots()->recompute();
        settle();
        QCOMPARE(m.lists()->trashInfo().has_value(), card);
        // The suggestion is looked up by its id, so other suggestions in the list do not disturb
        // the result.
        const bool listed = std::any_of(m.lists()->suggestions()->items().begin(), m.lists()->suggestions()->items().end(),
                                        [](const Suggestion& s) { return s.id == "trash"; });
        QCOMPARE(listed, suggestion);
        // The three are a.mov, b.mov and old.iso, whose size is large enough to be listed in each
        // row. The largest comes first, here a.mov.
        QCOMPARE(m.lists()->largestFiles()->items().size(), size_t(3));
        QCOMPARE(m.lists()->largestFiles()->items().front().size, int64_t(3'000'000'000));
    }

    void staleRecomputeIsDropped() {
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, 0));
        // Created after the install, so it counts only resets from the recomputes below. If the
        // stale result were applied too, a list of three and then a list of two would make two
        // resets.
        QSignalSpy files(m.lists()->largestFiles(), &QAbstractItemModel::modelReset);
        m.snapshots()->recompute();  // started at this revision...
        // ...then an edit raises the revision and starts its own recompute.
        m.snapshots()->applyEdit(h.home + "/Movies/a.mov", [&](Snapshot& s) { return s.remove(h.home + "/Movies/a.mov"); });
        settle();
        // Only the newer recompute applied: one change, to the edited list.
        QCOMPARE(files.count(), 1);
        // What remains is b.mov and the zero-byte old.iso from the empty trash.
        QCOMPARE(m.lists()->largestFiles()->items().size(), size_t(2));
        QCOMPARE(m.lists()->largestFiles()->items().front().size, int64_t(2'000'000'000));
    }

    // No edit happens here, so the snapshot stays the same throughout. A result must also be
    // dropped when the baseline it was computed against is no longer the chosen one.
    void recomputeForAnotherBaselineIsDropped() {
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, 0));
        const auto missing = entryAt(1'799'900'000);  // a baseline whose file does not exist
        m.snapshots()->setBaselineEntry(missing);
        m.snapshots()->recompute();
        settle();
        QVERIFY(m.snapshots()->baselineUnavailable());
        QVERIFY(m.lists()->growth()->items().empty());
        QVERIFY(!m.lists()->largestFiles()->items().empty());  // the other lists apply as usual

        // The flag is already up at this point. A late result for "no baseline" would lower it and
        // the next one raise it again, which the final value alone would not show, so the signal
        // is counted.
        QSignalSpy unavailable(m.snapshots(), &SnapshotHistory::baselineUnavailableChanged);
        m.snapshots()->setBaselineEntry(std::nullopt);
        m.snapshots()->recompute();  // would clear the flag, but the baseline changes before it lands
        m.snapshots()->setBaselineEntry(missing);
        m.snapshots()->recompute();
        settle();
        QCOMPARE(unavailable.count(), 0);
        QVERIFY(m.snapshots()->baselineUnavailable());
    }

    void sameInputsAllApplyWithEqualValues() {
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, 0));
        QSignalSpy files(m.lists()->largestFiles(), &QAbstractItemModel::modelReset);
        // Unlike in staleRecomputeIsDropped, neither the snapshot nor the baseline changes between
        // the two calls, so the first result is not out of date when it lands.
        m.snapshots()->recompute();
        m.snapshots()->recompute();
        settle();
        QCOMPARE(files.count(), 1);  // the second applies the same list: nobody is told
    }

    void editThatChangesNothing() {
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, 0));
        const SnapshotRef before = m.snapshots()->shown();
        const int64_t revision = m.snapshots()->revision();
        QSignalSpy snapshot(m.snapshots(), &SnapshotHistory::snapshotChanged);
        QSignalSpy files(m.lists()->largestFiles(), &QAbstractItemModel::modelReset);
        // The callback's return value tells applyEdit whether anything changed. Removing an absent
        // path reports false, so the revision, the shown snapshot and the lists must stay as they
        // were.
        m.snapshots()->applyEdit(h.home + "/nothing", [&](Snapshot& s) { return s.remove(h.home + "/nothing"); });
        settle();
        QCOMPARE(m.snapshots()->revision(), revision);
        QCOMPARE(m.snapshots()->shown(), before);
        QCOMPARE(snapshot.count(), 0);
        QCOMPARE(files.count(), 0);  // no recompute started
        QVERIFY(!marrowfen::testing::message(m));

        // Without a snapshot the edit is not even asked.
        ModelHarness empty;
        bool asked = false;
        // The assignment does two jobs: it records that the callback ran and returns true, as an
        // edit that changed something would.
        empty.model->snapshots()->applyEdit("/x", [&](Snapshot&) { return asked = true; });
        QVERIFY(!asked);
    }

    void editCopiesAndLeavesEarlierCopiesAlone() {
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, 0));
        const SnapshotRef handedOut = m.snapshots()->shown();  // as background work holds it
        const int64_t revision = m.snapshots()->revision();
        m.snapshots()->applyEdit(h.home + "/Movies", [&](Snapshot& s) { return s.remove(h.home + "/Movies"); });
        // Checked before settle(): the new snapshot and its revision are in place when applyEdit
        // returns, and only the lists follow later.
        QCOMPARE(m.snapshots()->revision(), revision + 1);
        QVERIFY(m.snapshots()->shown() != handedOut);
        QVERIFY(!m.snapshots()->shown()->node(h.home + "/Movies"));
        QVERIFY(handedOut->node(h.home + "/Movies"));  // the earlier copy is unchanged
        // Removing a folder also lowers the sizes above it: 3'000'000'000 + 2'000'000'000 bytes
        // leave the root along with Movies.
        QCOMPARE(handedOut->root.size - m.snapshots()->shown()->root.size, int64_t(5'000'000'000));
        settle();
    }

    void editDuringScanIsRemembered() {
        ModelHarness h;
        AppModel& m = *h.model;
        marrowfen::testing::install(m, homeSnapshot(h.home, 0));
        m.snapshots()->applyEdit(h.home + "/Movies/a.mov", [&](Snapshot& s) { return s.remove(h.home + "/Movies/a.mov"); });
        QVERIFY(m.scanning()->editedDuringScan().empty());  // no scan: nothing to remember

        m.scanning()->scan();  // runs until its result is delivered on the next turns
        m.snapshots()->applyEdit(h.home + "/Movies/b.mov", [&](Snapshot& s) { return s.remove(h.home + "/Movies/b.mov"); });
        // The whole set is compared, so a.mov, removed before the scan began, must not be in it.
        QCOMPARE(m.scanning()->editedDuringScan(), std::set<std::string>{h.home + "/Movies/b.mov"});
        m.scanning()->cancelScan();
        settle();
    }

    void lateResultsForAModelThatIsGoneAreDropped() {
        ModelHarness h;
        h.tree.file("home/Stuff/big.bin", 30'000'000);
        marrowfen::testing::install(*h.model, homeSnapshot(h.home, 2'000'000'000));
        h.model->snapshots()->recompute();
        bool measured = false;
        // The model is passed as the object the callback belongs to. Once it is destroyed the
        // callback must not run, even if the measurement itself finishes.
        SnapshotHistory::measure(h.home + "/Stuff", AppModel::minNodeSize, h.model.get(), [&](Measurement) { measured = true; });
        h.model->snapshots()->remeasure(h.home + "/Movies", false, false);
        // Three pieces of work are pending here: the recompute, the measurement and the remeasure.
        // The model goes before the event loop gets a turn, so their results can only arrive
        // afterwards, during settle().
        h.model.reset();  // gone before any result is back
        settle();
        QVERIFY(!measured);
    }

    void remeasureOfAbsentNodeDoesNotWalk() {
        ModelHarness h;
        AppModel& m = *h.model;
        h.tree.file("home/Stuff/big.bin", 30'000'000);  // on disk, but not in the snapshot
        marrowfen::testing::install(m, snapshotOf(folder(h.home, {})));
        const int64_t revision = m.snapshots()->revision();
        bool done = false;
        // The callback must run even when there is nothing to measure, or a caller that waits for
        // it would wait forever.
        m.snapshots()->remeasure(h.home + "/Stuff", false, false, [&] { done = true; });
        QVERIFY(done);  // answered at once, without a walk
        settle();
        QCOMPARE(m.snapshots()->revision(), revision);
        QVERIFY(!m.snapshots()->shown()->node(h.home + "/Stuff"));
    }
};

QTEST_GUILESS_MAIN(AppModelHistoryTest)
#include "app_model_history_test.moc"
