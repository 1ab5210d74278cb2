// What the views call: the confirm operations that take a path, a name or an id find their
// record in the lists shown and fill the card; an id that is not shown leaves no card.

#include <QTest>

#include "model_harness.h"

using namespace marrowfen;
using marrowfen::testing::file;
using marrowfen::testing::folder;
using marrowfen::testing::ModelHarness;
using marrowfen::testing::settle;
using marrowfen::testing::snapshotOf;

namespace {

// Decimal megabytes, matching the card texts: 900 * MB is shown as "900 MB".
constexpr int64_t MB = 1'000'000;

}  // namespace

// Each test starts from the snapshot that init() installs, with the lists already computed from
// it, and then calls the same operations as the views. The confirm operations only fill the
// confirmation card; no test here confirms one, so nothing is deleted.
class AppModelIntentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ModelHarness> h;

    AppModel& model() { return *h->model; }
    // Turns a home-relative path into the absolute form that the snapshot's nodes are found by.
    QString at(const std::string& relative) const { return QString::fromStdString(h->home + "/" + relative); }

private slots:
    // Fixes the number and unit format for the whole process, since the expected subjects contain
    // formatted sizes.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init() {
        h = std::make_unique<ModelHarness>(std::nullopt, [](ModelServices& s) { s.notifier = nullptr; });
        // The tree holds one match for each row that expects a card: a large file in its folder,
        // an npm cache and a Hugging Face model. It has nothing for the backup, worktree and
        // Ollama rows, which must find no record.
        marrowfen::testing::install(
            model(), snapshotOf(folder(h->home, {folder("Videos", {file("big.mov", 900 * MB)}),
                                                 folder(".npm", {file("_cacache", 60 * MB)}),
                                                 folder(".cache", {folder("huggingface", {folder("hub", {
                                                     folder("models--meta--llama", {file("blob", 300 * MB)})})})})})));
        // The confirm operations search the computed lists, so these have to be filled before a
        // test body runs.
        model().snapshots()->recompute();
        settle();
    }
    void cleanup() {
        // Pending results are delivered while the model still exists; only then is it destroyed.
        settle();
        h.reset();
    }

    void byIdentity_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("argument");  // home-relative for paths
        QTest::addColumn<QString>("title");     // empty: no card
        QTest::addColumn<QString>("subject");
        QTest::addRow("a large file") << "trash" << "Videos/big.mov" << "Move to Trash?"
                                      << "big.mov \u00B7 900 MB";
        // A folder's size is the sum of its contents, so Videos shows the 900 MB of big.mov.
        QTest::addRow("a folder of the Folders tab") << "trash" << "Videos" << "Move to Trash?" << "Videos \u00B7 900 MB";
        QTest::addRow("a path the snapshot lacks") << "trash" << "Music" << "" << "";
        // The argument is an id, not a path; the name and the size on the card come from the
        // record found.
        QTest::addRow("a cache by its id") << "cleanup" << "npm" << "Clean up npm cache?" << "npm cache \u00B7 60 MB";
        QTest::addRow("an id not shown") << "cleanup" << "pip" << "" << "";
        // The folder name is turned back into a repository name: "models--meta--llama" becomes
        // "meta/llama".
        QTest::addRow("a Hugging Face item by path")
            << "huggingFace" << ".cache/huggingface/hub/models--meta--llama" << "Delete permanently?"
            << "meta/llama \u00B7 300 MB";
        QTest::addRow("a backup not shown") << "backup" << "Library/Backup/1" << "" << "";
        QTest::addRow("a worktree not shown") << "worktree" << "src/app" << "" << "";
        QTest::addRow("a model not listed") << "ollama" << "llama3:8b" << "" << "";
    }
    // Paths are made absolute with at(), while cache ids and Ollama model names are passed on
    // unchanged.
    void byIdentity() {
        QFETCH(QString, call);
        QFETCH(QString, argument);
        QFETCH(QString, title);
        QFETCH(QString, subject);
        CleanupRunner& c = *model().cleanups();
        if (call == "trash") c.confirmTrash(at(argument.toStdString()));
        if (call == "cleanup") c.confirmCleanup(argument);
        if (call == "huggingFace") c.confirmDeleteHuggingFace(at(argument.toStdString()));
        if (call == "backup") c.confirmDeleteBackup(at(argument.toStdString()));
        if (call == "worktree") c.confirmRemoveWorktree(at(argument.toStdString()));
        if (call == "ollama") c.confirmOllamaRemove(argument);
        QCoreApplication::processEvents();
        const ConfirmationCard& card = *c.confirmation();
        // An empty title in the row means no card. Title and subject are then still compared, so
        // an inactive card must also have both texts empty.
        QCOMPARE(card.active(), !title.isEmpty());
        QCOMPARE(card.title(), title);
        QCOMPARE(card.subject(), subject);
    }

    void huggingFaceCardNamesTheRepositoryAndDownloadsAgain() {
        model().cleanups()->confirmDeleteHuggingFace(at(".cache/huggingface/hub/models--meta--llama"));
        const ConfirmationCard& card = *model().cleanups()->confirmation();
        QCOMPARE(card.note(), QStringLiteral("It downloads again when needed."));
        // The home folder is shortened to "~" for display, although the operation was given the
        // absolute path.
        QCOMPARE(card.detail(), QStringLiteral("~/.cache/huggingface/hub/models--meta--llama"));
        QCOMPARE(card.actionTitle(), QStringLiteral("Delete"));
    }

    void itemDeletionWithoutANoteSaysItIsForGood() {
        // No note is passed here, so the card has to supply its own.
        model().cleanups()->confirmDelete(at("Videos/big.mov"), QStringLiteral("big.mov"), 900 * MB);
        QCOMPARE(model().cleanups()->confirmation()->note(), QStringLiteral("This removes it for good."));
    }

    void baselinePickerChoosesByRow() {
        const SnapshotStore store(h->storeFolder());
        const Date now = h->clock->now();
        // Stores two scans, two days and one day old by the harness clock, so that rows 0 and 1
        // exist.
        for (double age : {2.0, 1.0})
            QVERIFY(std::holds_alternative<SnapshotStore::Entry>(
                store.save(snapshotOf(folder(h->home, {file("a", 30 * MB)}), now.adding(-age * 86400)))));
        // The picker's rows are taken from the store's own list, so row 1 can be compared with
        // store.entries()[1].
        model().snapshots()->history()->assign(store.entries());
        SnapshotHistory& s = *model().snapshots();
        // Filling the history does not choose a baseline by itself; -1 stands for none.
        QCOMPARE(s.baselineIndex(), -1);
        s.chooseBaseline(1);
        QCOMPARE(s.baselineIndex(), 1);
        QVERIFY(s.baselineEntry() && *s.baselineEntry() == store.entries()[1]);
        s.chooseBaseline(5);  // out of range: no baseline
        QCOMPARE(s.baselineIndex(), -1);
        QVERIFY(!s.baselineEntry());
    }

    void messageButtonRunsItsAction() {
        CleanupRunner& c = *model().cleanups();
        int runs = 0;
        c.performMessageAction();  // none: nothing
        c.setMessage(QStringLiteral("Done."));
        c.setMessageAction(MessageAction{QStringLiteral("Show"), [&] { ++runs; }});
        QCOMPARE(c.messageActionTitle(), QStringLiteral("Show"));
        c.performMessageAction();
        QCOMPARE(runs, 1);
        // Dismissing removes the action together with the message, so performing it again does
        // nothing and the count stays at 1.
        c.dismissMessage();
        QVERIFY(!c.hasMessage() && !c.hasMessageAction());
        c.performMessageAction();
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(AppModelIntentsTest)
#include "app_model_intents_test.moc"
