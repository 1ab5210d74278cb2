// The lists the views show: roles by name, rows replaced whole, counts, each list checked by
// QAbstractItemModelTester while it changes, also while the model recomputes.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "app/model/list_models.h"
#include "model_harness.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::settle;
using marrowfen::testing::snapshotOf;

namespace {

// Decimal megabytes, in bytes.
constexpr int64_t MB = 1'000'000;

// The value of the role called `name` at `row`.
QVariant roleValue(const QAbstractItemModel& model, int row, const QByteArray& name) {
    // Looks the role number up by its name, the way a view's delegate addresses it, so a renamed
    // role is noticed even if its number stays the same.
    const auto names = model.roleNames();
    const int role = names.key(name, -1);
    // A text instead of an empty value, so that a failed text comparison shows which role is
    // missing.
    if (role < 0) return QVariant(QStringLiteral("<no role %1>").arg(QString::fromLatin1(name)));
    return model.data(model.index(row, 0), role);
}

}  // namespace

// Covers the lists first on their own, filled by hand, and then as part of a whole model whose
// snapshot changes.
class ListModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Follows one list through four assignments: from 0 to 2 rows, the same rows again, one size
    // changed, and back to none. The resets and count signals are counted separately, as a change
    // of content alone must not announce a new count.
    void rowsAreReplacedWholeAndEqualRowsChangeNothing() {
        FileList list;
        // Stays attached for the whole test and reports any breach of the model rules during an
        // assignment as a test failure.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&list, &ListModel::countChanged);

        const std::vector<FileItem> two{{"/h/a.iso", 300, Date::fromUnix(1'700'000'000)}, {"/h/b", 200, std::nullopt}};
        list.assign(two);
        QCOMPARE(list.count(), 2);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(counts.size(), 1);
        list.assign(two);  // the same rows: nobody hears of it
        QCOMPARE(resets.size(), 1);

        std::vector<FileItem> changed = two;
        changed[1].size = 250;
        list.assign(changed);  // same count, other content: a reset, no count change
        QCOMPARE(resets.size(), 2);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(roleValue(list, 1, "size").toLongLong(), 250);

        list.assign({});
        QCOMPARE(list.count(), 0);
        // The second count signal: the first was for 0 to 2 rows, this one is for 2 to 0.
        QCOMPARE(counts.size(), 2);
        // Asking for a row that is gone must give an invalid value and not read past the end.
        QVERIFY(!list.data(list.index(0, 0), FileList::PathRole).isValid());
    }

    void rolesByName() {
        FileList files;
        // One file with a date and one without, to cover both sides of hasModified.
        files.assign({{"/h/Movies/a.mov", 300, Date::fromUnix(1'700'000'000)}, {"/h/b", 200, std::nullopt}});
        QCOMPARE(roleValue(files, 0, "path").toString(), QStringLiteral("/h/Movies/a.mov"));
        QCOMPARE(roleValue(files, 0, "name").toString(), QStringLiteral("a.mov"));
        QCOMPARE(roleValue(files, 0, "modified").toDateTime().toSecsSinceEpoch(), 1'700'000'000);
        QVERIFY(roleValue(files, 0, "hasModified").toBool());
        QVERIFY(!roleValue(files, 1, "hasModified").toBool());
        // A missing date comes out as an invalid date-time, not as 1970, so a view should ask
        // hasModified first.
        QVERIFY(!roleValue(files, 1, "modified").toDateTime().isValid());

        GitWorktree worktree;
        worktree.path = "/h/src/app-feature";
        worktree.size = 150 * MB;
        worktree.branch = "feature";
        worktree.isOrphaned = true;
        WorktreeList worktrees;
        worktrees.assign({worktree});
        // The name is not set above; it is the last part of the path. The repository is left unset
        // too, hence hasRepository is false below.
        QCOMPARE(roleValue(worktrees, 0, "name").toString(), QStringLiteral("app-feature"));
        QCOMPARE(roleValue(worktrees, 0, "branch").toString(), QStringLiteral("feature"));
        QVERIFY(roleValue(worktrees, 0, "hasBranch").toBool());
        QVERIFY(!roleValue(worktrees, 0, "hasRepository").toBool());
        QVERIFY(roleValue(worktrees, 0, "isOrphaned").toBool());

        // An id with a slash is split for display: "meta/llama" gives owner "meta" and name
        // "llama". The id "stray" has no slash and therefore no owner.
        DevTools::HuggingFaceItem model{"meta/llama", "Model", "/h/.cache/huggingface/hub/models--meta--llama", 5 * MB};
        DevTools::HuggingFaceItem loose{"stray", "Cache folder", "/h/.cache/huggingface/stray", MB};
        HuggingFaceList hf;
        hf.assign({model, loose});
        QCOMPARE(roleValue(hf, 0, "name").toString(), QStringLiteral("llama"));
        QCOMPARE(roleValue(hf, 0, "owner").toString(), QStringLiteral("meta"));
        QVERIFY(!roleValue(hf, 1, "hasOwner").toBool());

        Suggestion suggestion;
        suggestion.id = "downloads";
        suggestion.title = "Old downloads";
        suggestion.locations = {{"/h/Downloads/a", 400 * MB}, {"/h/Downloads/b", 200 * MB}};
        SuggestionList suggestions;
        suggestions.assign({suggestion});
        // The suggestion's size is the sum of its locations, 400 MB and 200 MB.
        QCOMPARE(roleValue(suggestions, 0, "size").toLongLong(), 600 * MB);
        // Locations reach the view as a list of maps, so each entry is read by key.
        const QVariantList locations = roleValue(suggestions, 0, "locations").toList();
        QCOMPARE(locations.size(), 2);
        QCOMPARE(locations[1].toMap().value("path").toString(), QStringLiteral("/h/Downloads/b"));

        DevTools::FoundCleanup found;
        found.target.id = "npm";
        found.target.title = "npm cache";
        // The program and its arguments are held apart here; the role joins them with blanks into
        // the one line shown to the user.
        found.target.action = CleanupTarget::Command{"npm", {"cache", "clean", "--force"}};
        found.path = "/h/.npm";
        found.size = 60 * MB;
        DevCleanupList caches;
        caches.assign({found});
        QCOMPARE(roleValue(caches, 0, "id").toString(), QStringLiteral("npm"));
        QCOMPARE(roleValue(caches, 0, "commandLine").toString(), QStringLiteral("npm cache clean --force"));
        QVERIFY(roleValue(caches, 0, "hasCommandLine").toBool());
    }

    // get() returns a whole row as a map keyed by role name, for callers that have a row number
    // but no delegate.
    void getGivesARowByItsRoleNames() {
        GrowthList growth;
        growth.assign({{"/h/Videos", 2'000 * MB, 9'000 * MB, true, false}});
        const QVariantMap row = growth.get(0);
        QCOMPARE(row.value("path").toString(), QStringLiteral("/h/Videos"));
        QCOMPARE(row.value("name").toString(), QStringLiteral("Videos"));
        QCOMPARE(row.value("delta").toLongLong(), 2'000 * MB);
        QVERIFY(row.value("isDirectory").toBool());
        QVERIFY(!row.value("isNew").toBool());
        // With a single row, 1 is just past the end. Both this and a negative row give an empty
        // map.
        QVERIFY(growth.get(1).isEmpty());
        QVERIFY(growth.get(-1).isEmpty());
    }

    // Every list of the model stays consistent while scans land, edits patch and the
    // snapshot goes away.
    void theModelsListsStayConsistentWhileTheyChange() {
        ModelHarness h;
        AppModel& m = *h.model;
        DerivedLists& lists = *m.lists();
        // Declared after the harness, so the testers are destroyed before the lists they watch.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        // Attached before any snapshot is installed, so the testers also see the lists being
        // filled for the first time.
        for (QAbstractItemModel* list :
             std::initializer_list<QAbstractItemModel*>{lists.growth(), lists.suggestions(), lists.largestFiles(),
                                                        lists.deviceBackups(), lists.worktrees(), lists.devCleanups(),
                                                        lists.huggingFace(), m.snapshots()->history()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::QtTest));

        const std::string home = h.home;
        // Three files of 60, 90 and 40 MB, one of them inside .npm, which also makes that folder a
        // cleanup candidate.
        marrowfen::testing::install(
            m, snapshotOf(folder(home, {folder(".npm", {file("_cacache", 60 * MB)}), file("a.iso", 90 * MB),
                                        file("b.iso", 40 * MB)})));
        m.snapshots()->recompute();
        // The lists are filled by work that goes on after recompute() returns, so they are
        // compared only once it has landed.
        settle();
        QCOMPARE(lists.largestFiles()->count(), 3);
        QCOMPARE(lists.devCleanups()->count(), 1);

        // Removes the largest file through an edit of the snapshot instead of a new scan. Of the
        // remaining 60 and 40 MB, the file in .npm must move up to row 0.
        m.snapshots()->applyEdit(home + "/a.iso", [&](Snapshot& s) { return s.remove(home + "/a.iso"); });
        settle();
        QCOMPARE(lists.largestFiles()->count(), 2);
        QCOMPARE(roleValue(*lists.largestFiles(), 0, "path").toString(), QString::fromStdString(home + "/.npm/_cacache"));

        marrowfen::testing::clearSnapshot(m);
        // There is no settle() before the next checks: without a snapshot the lists must be empty
        // as soon as recompute() returns.
        m.snapshots()->recompute();
        QCOMPARE(lists.largestFiles()->count(), 0);
        QCOMPARE(lists.devCleanups()->count(), 0);
        // Lets work that is still queued run while the testers are attached, so a late result that
        // upsets a list is caught here.
        settle();
    }

    // The old backup is derived from the list of device backups, so assigning that list is enough
    // to set it, announce it and clear it again.
    void theOldBackupFollowsTheBackupsList() {
        ModelHarness h;
        DerivedLists& lists = *h.model->lists();
        QSignalSpy old(&lists, &DerivedLists::oldBackupChanged);
        DeviceBackup backup;
        backup.path = "/h/backups/0001";
        backup.name = "Ann's phone";
        backup.size = 3'000 * MB;
        // One hundred days before the harness clock's time, so the backup's age does not depend on
        // the day the test runs.
        backup.lastBackup = h.clock->now().adding(-100 * 86'400.0);
        QVERIFY(!lists.hasOldBackup());
        lists.deviceBackups()->assign({backup});
        QCOMPARE(old.size(), 1);
        QVERIFY(lists.hasOldBackup());
        QCOMPARE(lists.oldBackup().name, QStringLiteral("Ann's phone"));
        QVERIFY(lists.oldBackup().hasLastBackup);
        lists.deviceBackups()->assign({});
        QVERIFY(!lists.hasOldBackup());
        // With no backup left, the old one falls back to empty fields instead of keeping the last
        // path.
        QCOMPARE(lists.oldBackup().path, QString());
    }
};

// The lists need an event loop but no display, as no view is created.
QTEST_GUILESS_MAIN(ListModelsTest)
#include "list_models_test.moc"
