// Every clean-up kind as data: its card, its identifier and line, what it measures again and
// follows up with, the item it removes, and what its work does (the tool it runs, or the
// guarded deletion it makes in a real tree).
#include <QFuture>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

#include "app/model/cleanup_kinds.h"
#include "support/temp_tree.h"

using namespace marrowfen;
using CleanupKinds::FollowUp;
using CleanupKinds::Offer;
namespace fs = std::filesystem;

namespace {

// Records each run and answers it at once with success.
class RecordingTools : public ToolRunner {
public:
    // Tool and arguments joined by spaces, which makes a run easy to compare but hides where one
    // argument ends and the next begins.
    QStringList runs;
    // The future is ready on return, so work that waits for its tool goes on without an event
    // loop. The last argument is ignored.
    QFuture<std::optional<Shell::Output>> run(const QString& tool, const QStringList& arguments, double) override {
        runs << (QStringList{tool} + arguments).join(QLatin1Char(' '));
        return QtFuture::makeReadyFuture(std::optional<Shell::Output>(Shell::Output{}));
    }
};

// One expected offer. The table fills it by position, so a new field has to be added at the same
// place in each row.
struct Row {
    const char* kind;
    Offer offer;
    QString title;
    QString actionTitle;
    std::string id;
    QString label;
    // Set where the amount to be freed is known only roughly beforehand, as with Docker and
    // Ollama; elsewhere in the table it is empty.
    std::optional<int64_t> estimate;
    std::vector<std::string> remeasure;
    // The one path that disappears as a whole. Kinds that empty a folder or run a general clean-up
    // leave it unset, even though they measure paths again.
    std::optional<std::string> removes;
    FollowUp followUp;
    // Decides two checks: such an offer carries a trash move and no work, and the others carry
    // work and no trash move.
    bool movesToTrash;
    QString toolRun;  // the one tool run its work makes; empty: none
};

}  // namespace

class CleanupKindsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. Without these variables the default folders
    // under the home folder apply, so the developer's own settings can't change the paths or what
    // the guard protects.
    void init() {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
    }

    void everyKind() {
        marrowfen::testing::TempTree tree;
        const std::string home = tree.at("home");
        // Only the home folder is made. The paths below it need not exist, because this test runs
        // no work that deletes.
        tree.mkdir("home");
        auto tools = std::make_shared<RecordingTools>();
        const CleanupKinds::Context context{home, tools, QLocale("en_US")};
        // The default place of the Trash when XDG_DATA_HOME is unset.
        const std::string trash = home + "/.local/share/Trash";

        DeviceBackup backup;
        backup.path = home + "/backups/phone";
        backup.name = "Pixel";
        backup.size = 4'000'000'000;
        GitWorktree live;
        live.path = home + "/src/app-feature";
        live.size = 300'000'000;
        live.repository = "app";
        // Git is run in this repository, not in the worktree that it removes, so the expected
        // command has this path after -C.
        live.repositoryPath = home + "/src/app";
        DevTools::FoundCleanup command;
        command.target.id = "npm";
        command.target.title = "npm cache";
        // A target with a command leads to a tool run; the pip target below, with DeleteContents,
        // leads to a deletion and has no tool run to compare.
        command.target.action = CleanupTarget::Command{"npm", {"cache", "clean", "--force"}};
        command.path = home + "/.npm";
        command.size = 900'000'000;
        DevTools::FoundCleanup emptying;
        emptying.target.id = "pip";
        emptying.target.title = "pip cache";
        emptying.target.action = CleanupTarget::DeleteContents{};
        emptying.path = home + "/.cache/pip";
        emptying.size = 800'000'000;
        // Passed through to the Docker offers as the paths to measure again, since what Docker
        // frees shows up in the size of such files.
        const std::vector<std::string> images = {home + "/a.img"};
        const std::string ollamaFolder = home + "/.ollama/models";

        const FileItem file{home + "/Downloads/big.iso", 2'000'000'000, std::nullopt};
        const std::string item = home + "/Downloads/old";
        // Building the table only creates the offers; no work runs yet. The model name starts with
        // dashes on purpose: the identifier and the label keep it as it is, while the command
        // needs a separator in front of it.
        const Row rows[] = {
            {"move to Trash", CleanupKinds::moveToTrash(context, file), "Move to Trash?", "Move to Trash", file.path,
             "", std::nullopt, {}, file.path, FollowUp::none, true, ""},
            {"empty Trash", CleanupKinds::emptyTrash(context, trash, 2'000'000'000), "Empty the Trash?", "Empty Trash",
             "trash", "Emptied the Trash", std::nullopt, {trash}, std::nullopt, FollowUp::none, false, ""},
            {"delete backup", CleanupKinds::deleteBackup(context, backup, std::nullopt), "Delete this backup?",
             "Delete backup", backup.path, "Deleted the backup of Pixel", std::nullopt, {backup.path}, backup.path,
             FollowUp::none, false, ""},
            {"remove worktree", CleanupKinds::removeWorktree(context, live, 2), "Remove this worktree?",
             "Remove worktree", live.path, "Removed app-feature", std::nullopt, {live.path}, live.path, FollowUp::none,
             false,
             QString::fromStdString("/usr/bin/git -c core.fsmonitor=false -c core.hooksPath=/dev/null -C " +
                                    *live.repositoryPath + " worktree remove --force " + live.path)},
            {"delete item", CleanupKinds::deleteItem(context, item, "old", 5'000, "This removes it for good."),
             "Delete permanently?", "Delete", item, "Deleted old", std::nullopt, {item}, item, FollowUp::none, false,
             ""},
            {"catalogue command", CleanupKinds::cleanup(context, command), "Clean up npm cache?", "Clean up", "npm",
             "Cleaned npm cache", std::nullopt, {command.path}, std::nullopt, FollowUp::none, false,
             "npm cache clean --force"},
            {"catalogue emptying", CleanupKinds::cleanup(context, emptying), "Clean up pip cache?", "Clean up", "pip",
             "Cleaned pip cache", std::nullopt, {emptying.path}, std::nullopt, FollowUp::none, false, ""},
            {"docker prune", CleanupKinds::dockerPrune(context, 7'000'000'000, images), "Clean up Docker?", "Clean up",
             "docker", "Cleaned up Docker", 7'000'000'000, images, std::nullopt, FollowUp::refreshDocker, false,
             "docker system prune -a -f"},
            {"docker volumes", CleanupKinds::dockerVolumesPrune(context, 3'000'000'000, images),
             "Remove unused volumes?", "Remove volumes", "docker-volumes", "Removed unused Docker volumes",
             3'000'000'000, images, std::nullopt, FollowUp::refreshDocker, false, "docker volume prune -a -f"},
            {"ollama model", CleanupKinds::ollamaRemove(context, {"--llama:7b", 4'000'000'000, "2 weeks ago"}, ollamaFolder),
             "Remove this model?", "Remove", "ollama:--llama:7b", "Removed --llama:7b", 4'000'000'000, {ollamaFolder},
             std::nullopt, FollowUp::refreshOllama, false, "ollama rm -- --llama:7b"},
        };
        const DeletionGuard guard(home);
        for (const Row& row : rows) {
            const Offer& offer = row.offer;
            QCOMPARE(offer.card.title, row.title);
            QCOMPARE(offer.card.actionTitle, row.actionTitle);
            QCOMPARE(offer.id, row.id);
            QCOMPARE(offer.label, row.label);
            QCOMPARE(offer.estimate, row.estimate);
            QCOMPARE(offer.remeasure, row.remeasure);
            QCOMPARE(offer.removes, row.removes);
            QCOMPARE(offer.followUp, row.followUp);
            QCOMPARE(offer.trashMove.has_value(), row.movesToTrash);
            // An offer has exactly one way to act, so work must be missing exactly when there is a
            // trash move.
            QCOMPARE(!offer.work, row.movesToTrash);
            // Rows without a tool stop here. Their work would delete files, which the next test
            // covers, or is empty and must not be called.
            if (row.toolRun.isEmpty()) continue;
            // The recorder is shared by the whole table, so runs of earlier rows have to go first.
            tools->runs.clear();
            // An empty result means no failure.
            QCOMPARE(offer.work(guard), std::nullopt);
            // Compares the whole list, so a second run would fail too. The full line also pins the
            // protective arguments: git gets its hooks and file monitor switched off, so the
            // repository's settings can't start programs, and ollama gets -- so that --llama:7b is
            // read as a name and not as an option.
            QCOMPARE(tools->runs, QStringList{row.toolRun});
        }
    }

    // The works that delete do it through the guard they are handed: a folder emptied keeps
    // itself and goes only inside the home folder; an item, a backup and an orphaned worktree
    // go whole; a live worktree at a protected place is never handed to git.
    void deletingWorksTakeTheGuardedPath() {
        marrowfen::testing::TempTree tree;
        const std::string home = tree.at("home");
        tree.text("home/.cache/pip/wheels/a.whl", "a");
        tree.text("home/Downloads/old/x", "x");
        tree.text("home/backups/phone/Manifest.db", "m");
        tree.text("home/outside-link-target/keep", "k");
        // The link sits in the cache and points to a folder elsewhere in the same home, so a
        // refusal can't come from the target lying outside the home folder.
        tree.symlink(tree.at("home/outside-link-target"), "home/.cache/linked");
        auto tools = std::make_shared<RecordingTools>();
        const CleanupKinds::Context context{home, tools, QLocale("en_US")};
        const DeletionGuard guard(home);

        DevTools::FoundCleanup emptying;
        emptying.target.id = "pip";
        emptying.target.title = "pip cache";
        emptying.target.action = CleanupTarget::DeleteContents{};
        emptying.path = home + "/.cache/pip";
        QCOMPARE(CleanupKinds::cleanup(context, emptying).work(guard), std::nullopt);
        QVERIFY(fs::exists(home + "/.cache/pip"));
        // The nested wheels folder has to go as well, not just the files in it.
        QVERIFY(fs::is_empty(home + "/.cache/pip"));
        // The same target with only the path changed, so the link alone makes the difference.
        emptying.path = home + "/.cache/linked";
        const auto linked = CleanupKinds::cleanup(context, emptying).work(guard);
        // Checked before the failure is read, because reading an empty optional is undefined.
        QVERIFY(linked.has_value());
        QCOMPARE(linked->text, std::string("~/.cache/linked is a symbolic link"));
        // Following the link would have emptied this folder.
        QVERIFY(fs::exists(home + "/outside-link-target/keep"));

        // The name and the size of 1 serve the card alone; the deletion goes by the path.
        QCOMPARE(CleanupKinds::deleteItem(context, home + "/Downloads/old", "old", 1, "").work(guard), std::nullopt);
        QVERIFY(!fs::exists(home + "/Downloads/old"));
        DeviceBackup backup;
        backup.path = home + "/backups/phone";
        backup.name = "Pixel";
        QCOMPARE(CleanupKinds::deleteBackup(context, backup, std::nullopt).work(guard), std::nullopt);
        QVERIFY(!fs::exists(backup.path));

        // The Desktop folder is not created in the tree, so the refusal has to come from the path
        // itself and not from what is found there.
        GitWorktree atDesktop;
        atDesktop.path = home + "/Desktop";
        atDesktop.repositoryPath = home + "/src/app";
        const auto refused = CleanupKinds::removeWorktree(context, atDesktop, 0).work(guard);
        QVERIFY(refused.has_value());
        QCOMPARE(refused->text, std::string("~/Desktop is a protected folder"));
        // Covers the whole test: the deletions above used no tool, and the refusal came before git
        // was started.
        QVERIFY(tools->runs.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CleanupKindsTest)
#include "cleanup_kinds_test.moc"
