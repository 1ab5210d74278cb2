#include "platform/change_journal.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "core/change_log.h"
#include "support/in_child.h"
#include "support/temp_tree.h"

namespace marrowfen {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Polls until `ready` holds or a generous deadline passes.
template <typename Predicate>
bool eventually(Predicate ready, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Replayed {
    bool started = false;
    bool done = false;
    uint32_t flags = 0;  // every flag seen, historyDone aside
    std::set<std::string> directories;
    std::set<std::string> trees;
};

Replayed replay(ChangeJournal& journal, uint64_t since, const std::string& under) {
    Replayed result;
    result.started = journal.replay(since, under, std::chrono::steady_clock::now() + std::chrono::seconds(20),
                                    [&](const ChangeEvent& event) {
                                        if (event.flags & ChangeFlags::historyDone) {
                                            result.done = true;
                                            return;
                                        }
                                        result.flags |= event.flags & ~ChangeFlags::mustScanSubDirs;
                                        if (event.flags & ChangeFlags::mustScanSubDirs)
                                            result.trees.insert(event.path);
                                        else
                                            result.directories.insert(event.path);
                                    });
    return result;
}

// A journal started on a small tree, with the watches in place.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.file("a/b/c/file", 10);
        tree.file("d/e/file", 10);
        tree.file("A/one", 10);
        tree.file("B/two", 10);
        tree.mkdir("gone/below");
    }

    uint64_t startAndWait(ChangeJournal& journal) {
        EXPECT_TRUE(journal.start(tree.path()));
        uint64_t id = 0;
        EXPECT_TRUE(eventually([&] { return (id = journal.currentEventID()) != 0; }));
        return id;
    }

    std::string at(std::string_view relative) const { return tree.at(relative); }

    TempTree tree;
};

TEST_F(JournalTest, IdentifierIsZeroUntilStartedAndCoveringThenCarriesTheEpoch) {
    ChangeJournal journal;
    EXPECT_EQ(journal.currentEventID(), 0u);
    EXPECT_FALSE(replay(journal, 1, tree.path()).started);

    const uint64_t first = startAndWait(journal);
    EXPECT_TRUE(journal.stats().covering);
    EXPECT_EQ(journal.stats().root, tree.path());
    EXPECT_GE(journal.stats().watches, 9u);

    // A restart is a new epoch: identifiers of the earlier run are not replayed.
    const uint64_t second = startAndWait(journal);
    EXPECT_NE(first >> 32, second >> 32);
    const Replayed foreign = replay(journal, first, tree.path());
    EXPECT_TRUE(foreign.done);
    EXPECT_TRUE(foreign.flags & ChangeFlags::eventIdsWrapped);
    const Replayed own = replay(journal, second, tree.path());
    EXPECT_TRUE(own.done);
    EXPECT_EQ(own.flags, 0u);

    journal.stop();
    EXPECT_EQ(journal.currentEventID(), 0u);
    EXPECT_FALSE(replay(journal, second, tree.path()).started);
}

TEST_F(JournalTest, RecordsTheFoldersWhoseEntriesChanged) {
    tree.file("d/grow", 10);
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);

    tree.file("a/b/c/new", 10);                          // a file added deep down
    std::ofstream(at("d/grow"), std::ios::app) << "more";  // a file grown in place
    fs::remove_all(at("gone"));                           // a folder deleted
    fs::rename(at("d/e"), at("d/renamed"));              // a folder renamed
    tree.file("fresh/inner/x", 10);                       // a new folder with files in it

    const Replayed changes = replay(journal, since, tree.path());
    ASSERT_TRUE(changes.done);
    EXPECT_EQ(changes.flags, 0u);
    // The watcher may meet "fresh" before or after "inner" appears in it; either way the new
    // folder is a tree, and anything more is below it.
    auto outsideFresh = [&](std::set<std::string> paths) {
        std::erase_if(paths, [&](const std::string& path) { return path.starts_with(at("fresh/")); });
        paths.erase(at("fresh"));
        return paths;
    };
    // The deleted folder itself is gone: its parent (the root) is what must be read again.
    EXPECT_EQ(outsideFresh(changes.directories), (std::set<std::string>{at("a/b/c"), at("d"), tree.path()}));
    EXPECT_EQ(outsideFresh(changes.trees), (std::set<std::string>{at("d/renamed")}));
    EXPECT_TRUE(changes.trees.contains(at("fresh")));

    // Nothing since a later identifier.
    const uint64_t later = journal.currentEventID();
    const Replayed none = replay(journal, later, tree.path());
    EXPECT_TRUE(none.done);
    EXPECT_TRUE(none.directories.empty());
    EXPECT_TRUE(none.trees.empty());

    // Folders that appeared are watched too, under their new names.
    tree.text("fresh/inner/y", "y");
    tree.text("d/renamed/z", "z");
    const Replayed inside = replay(journal, later, tree.path());
    EXPECT_EQ(inside.directories, (std::set<std::string>{at("fresh/inner"), at("d/renamed")}));
    EXPECT_TRUE(inside.trees.empty());
}

// Where a folder's link count tells that it holds no folders, it is watched without being read.
TEST_F(JournalTest, FoldersHoldingNoFoldersAreWatchedToo) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    const size_t before = journal.stats().watches;
    tree.file("new/wide/leaf1/x", 10);
    tree.file("new/wide/leaf2/x", 10);
    tree.mkdir("new/empty");
    replay(journal, since, tree.path());  // catches up with the events so far
    const uint64_t later = journal.currentEventID();  // waits for the new folders' watches
    ASSERT_NE(later, 0u);
    EXPECT_EQ(journal.stats().watches, before + 5);

    tree.text("new/wide/leaf1/y", "y");
    tree.file("new/empty/made/z", 10);  // a folder made in one that had none
    Replayed changes = replay(journal, later, tree.path());
    // "made" may be watched before "z" appears in it, so be listed too; it is a tree anyway.
    changes.directories.erase(at("new/empty/made"));
    EXPECT_EQ(changes.directories, (std::set<std::string>{at("new/wide/leaf1"), at("new/empty")}));
    EXPECT_EQ(changes.trees, (std::set<std::string>{at("new/empty/made")}));

    const uint64_t third = journal.currentEventID();
    tree.text("new/empty/made/w", "w");
    EXPECT_EQ(replay(journal, third, tree.path()).directories, (std::set<std::string>{at("new/empty/made")}));
}

// Out of descriptors, a new folder cannot be listed: it is read whole from then on, rather than
// left with subfolders that nothing watches.
TEST_F(JournalTest, AFolderThatCannotBeListedForWantOfDescriptorsIsATree) {
    const testing::ChildRun run = testing::runInChild([&]() -> std::string {
        ChangeJournal journal;
        if (!journal.start(tree.path())) return "no start";
        uint64_t since = 0;
        if (!eventually([&] { return (since = journal.currentEventID()) != 0; })) return "never covered";
        std::vector<int> held;
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held.push_back(fd);
        fs::create_directories(at("new/deeper"));
        replay(journal, since, tree.path());  // the new folder's walk, with no descriptor to be had
        for (int fd : held) close(fd);
        const uint64_t later = journal.currentEventID();
        if (later == 0) return "no identifier";
        tree.text("new/deeper/x", "x");
        const Replayed changes = replay(journal, later, tree.path());
        std::string out;
        for (const std::string& path : changes.trees) out += path + ";";
        return out;
    });
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0);
    // "deeper" may have been met on its own, and be a tree too: below "new", that changes nothing.
    ASSERT_TRUE(run.output.starts_with(at("new") + ";")) << run.output;
    for (size_t from = 0, end; (end = run.output.find(';', from)) != std::string::npos; from = end + 1) {
        const std::string path = run.output.substr(from, end - from);
        EXPECT_TRUE(path == at("new") || path.starts_with(at("new/"))) << path;
    }
}

TEST_F(JournalTest, SwappedFoldersAreTreesToReadWhole) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    fs::rename(at("A"), at("A.old"));
    fs::rename(at("B"), at("A"));
    const Replayed changes = replay(journal, since, tree.path());
    ASSERT_TRUE(changes.done);
    EXPECT_EQ(changes.trees, (std::set<std::string>{at("A"), at("A.old")}));
    EXPECT_EQ(changes.directories, (std::set<std::string>{tree.path()}));

    // Both are watched under their new names.
    const uint64_t later = journal.currentEventID();
    tree.text("A/three", "3");
    tree.text("A.old/four", "4");
    const Replayed after = replay(journal, later, tree.path());
    EXPECT_EQ(after.directories, (std::set<std::string>{at("A"), at("A.old")}));
    EXPECT_TRUE(after.trees.empty());
}

TEST_F(JournalTest, PermissionChangeOfAFolderIsATree) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    ASSERT_EQ(chmod(at("d/e").c_str(), 0700), 0);
    const Replayed changes = replay(journal, since, tree.path());
    EXPECT_TRUE(changes.trees.contains(at("d/e")));
    EXPECT_TRUE(changes.directories.contains(at("d")));
}

TEST_F(JournalTest, ReplayKeepsToTheFolderAskedAbout) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    tree.text("a/b/x", "x");
    tree.text("d/x", "x");
    const Replayed below = replay(journal, since, at("a") + "/");
    EXPECT_EQ(below.flags, 0u);
    EXPECT_EQ(below.directories, (std::set<std::string>{at("a/b")}));

    // A folder the journal does not watch gets no answer it could trust.
    TempTree other;
    EXPECT_TRUE(replay(journal, since, other.path()).flags & ChangeFlags::rootChanged);
    EXPECT_TRUE(replay(journal, since, "/").flags & ChangeFlags::rootChanged);
}

TEST_F(JournalTest, QueueOverflowMakesEarlierIdentifiersUnreliable) {
    long long queueLimit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queueLimit;
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);

    tree.mkdir("burst");
    ASSERT_TRUE(replay(journal, since, tree.path()).trees.contains(at("burst")));  // watched now

    journal.holdEventsForTesting(true);
    // Two events per file (create, modify): more than the queue holds.
    for (long long i = 0; i < queueLimit; ++i) tree.text("burst/f" + std::to_string(i), "x");
    // Their events are lost with the overflow: the watches must still follow.
    tree.mkdir("late");
    fs::rename(at("d/e"), at("d/moved"));
    journal.holdEventsForTesting(false);

    const Replayed changes = replay(journal, since, tree.path());
    EXPECT_TRUE(changes.done);
    EXPECT_TRUE(changes.flags & ChangeFlags::kernelDropped);
    EXPECT_GE(journal.stats().overflows, 1u);

    // Identifiers taken after the overflow are reliable again.
    const uint64_t after = journal.currentEventID();
    EXPECT_NE(after, 0u);
    tree.text("d/x", "x");
    tree.text("late/x", "x");
    tree.text("d/moved/x", "x");
    const Replayed fine = replay(journal, after, tree.path());
    EXPECT_EQ(fine.flags, 0u);
    EXPECT_EQ(fine.directories, (std::set<std::string>{at("d"), at("late"), at("d/moved")}));
}

// The journal's thread, found by the name it gives itself; -1 when there is none.
pid_t journalThread() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "Marrowfen journ") return static_cast<pid_t>(std::stol(task.path().filename().string()));
    }
    return -1;
}

struct Gentleness {
    bool idleCPU = false;
    bool idleIO = false;
};

Gentleness gentlenessOf(pid_t tid) {
    Gentleness g;
    g.idleCPU = sched_getscheduler(tid) == SCHED_IDLE || getpriority(PRIO_PROCESS, static_cast<id_t>(tid)) == 19;
    const long priority = syscall(SYS_ioprio_get, 1, tid);  // IOPRIO_WHO_PROCESS: one thread
    g.idleIO = priority >= 0 && (priority >> 13) == 3;      // IOPRIO_CLASS_IDLE
    return g;
}

TEST_F(JournalTest, WorksAtIdlePriorityAndAnOverflowStillGivesNoAnswer) {
    long long queueLimit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queueLimit;
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    tree.mkdir("flood");
    ASSERT_TRUE(replay(journal, since, tree.path()).trees.contains(at("flood")));  // watched now

    journal.holdEventsForTesting(true);
    for (long long i = 0; i <= queueLimit; ++i) {  // one event each: one more than the queue holds
        const int fd = ::open(at("flood/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    journal.holdEventsForTesting(false);

    // Busy now: the queue to read, then the watches to rebuild after the overflow.
    const pid_t tid = journalThread();
    ASSERT_GT(tid, 0);
    const Gentleness working = gentlenessOf(tid);
    EXPECT_TRUE(working.idleCPU) << "the journal's thread is not at the idle CPU policy";
    EXPECT_TRUE(working.idleIO) << "the journal's thread is not in the idle I/O class";

    EXPECT_FALSE(ChangeLog::changes(journal, since, tree.path(), 60)) << "an overflow gave an answer";
    EXPECT_GE(journal.stats().overflows, 1u);
    EXPECT_EQ(gentlenessOf(tid).idleCPU, working.idleCPU);
    // The process's other threads keep their own priorities.
    EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);
}

TEST_F(JournalTest, FoldersThatNoLongerExistAreForgotten) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    for (int i = 0; i < 40; ++i) tree.file("burst/p" + std::to_string(i) + "/q/r/file", 10);
    // Changes below folders known from before the burst, then everything deleted again.
    tree.text("a/b/c/more", "x");
    ASSERT_TRUE(replay(journal, since, tree.path()).done);
    const uint64_t later = journal.currentEventID();
    for (int i = 0; i < 40; ++i) tree.text("burst/p" + std::to_string(i) + "/q/r/again", "x");
    ASSERT_TRUE(replay(journal, later, tree.path()).done);
    const size_t during = journal.stats().remembered;
    fs::remove_all(at("burst"));
    fs::remove_all(at("a/b"));
    const Replayed after = replay(journal, since, tree.path());
    EXPECT_EQ(after.flags, 0u);
    EXPECT_EQ(after.directories, (std::set<std::string>{tree.path(), at("a")}));
    EXPECT_TRUE(after.trees.empty());
    EXPECT_LT(journal.stats().remembered, during);
    EXPECT_LE(journal.stats().remembered, 2u);
}

TEST_F(JournalTest, MovedFoldersKeepTheirWatchesAndFoldersMovedOutAreLetGo) {
    TempTree outside;
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    const size_t watchesBefore = journal.stats().watches;
    fs::rename(at("a/b"), at("d/b2"));                   // deeper folders come along
    fs::rename(at("d/e"), outside.at("e"));               // leaves the root
    const Replayed moved = replay(journal, since, tree.path());
    EXPECT_EQ(moved.flags, 0u);
    EXPECT_EQ(moved.directories, (std::set<std::string>{at("a"), at("d")}));
    EXPECT_EQ(moved.trees, (std::set<std::string>{at("d/b2")}));
    EXPECT_EQ(journal.stats().watches, watchesBefore - 1);  // d/e held one watch

    const uint64_t later = journal.currentEventID();
    tree.text("d/b2/c/new", "x");
    tree.text(std::string("../") + fs::path(outside.path()).filename().string() + "/e/new", "x");
    const Replayed after = replay(journal, later, tree.path());
    EXPECT_EQ(after.flags, 0u);
    EXPECT_EQ(after.directories, (std::set<std::string>{at("d/b2/c")}));
    EXPECT_TRUE(after.trees.empty());
}

TEST_F(JournalTest, ForgottenHistoryIsUnreliable) {
    ChangeJournal::Options options;
    options.maxEntries = 4;
    ChangeJournal journal(options);
    const uint64_t since = startAndWait(journal);
    for (int i = 0; i < 8; ++i) tree.mkdir("m" + std::to_string(i));  // each a new tree in the root
    EXPECT_TRUE(replay(journal, since, tree.path()).flags & ChangeFlags::userDropped);
    // That answer came at once, without catching up; a replay from now catches up.
    replay(journal, journal.currentEventID(), tree.path());
    const uint64_t middle = journal.currentEventID();

    tree.text("d/x", "x");
    const Replayed recent = replay(journal, middle, tree.path());
    EXPECT_EQ(recent.flags, 0u);
    EXPECT_EQ(recent.directories, (std::set<std::string>{at("d")}));
}

TEST_F(JournalTest, FoldersBeyondTheBudgetAreTreesInEveryReplay) {
    ChangeJournal::Options options;
    options.watchBudget = 4;
    ChangeJournal journal(options);
    const uint64_t since = startAndWait(journal);
    const auto stats = journal.stats();
    EXPECT_EQ(stats.budget, 4u);
    EXPECT_EQ(stats.watches, 4u);
    EXPECT_GE(stats.unwatched, 1u);

    // With no change at all, the unwatched folders are still to be read whole.
    const Replayed changes = replay(journal, journal.currentEventID(), tree.path());
    EXPECT_EQ(changes.flags, 0u);
    EXPECT_EQ(changes.trees.size(), stats.unwatched);
    EXPECT_TRUE(changes.directories.empty());
    // Every folder is either watched, below an unwatched folder, or unwatched itself.
    const Replayed fromStart = replay(journal, since, tree.path());
    EXPECT_EQ(fromStart.trees, changes.trees);

    // The budget is a share of the user's limit, never all of it.
    ChangeJournal greedy(ChangeJournal::Options{.watchShare = 5.0, .watchBudget = std::nullopt});
    ASSERT_TRUE(greedy.start(tree.path()));
    long long limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_user_watches") >> limit;
    EXPECT_LT(greedy.stats().budget, static_cast<size_t>(limit));
}

TEST_F(JournalTest, LosingTheRootMakesEverythingUnreliable) {
    ChangeJournal journal;
    const std::string root = at("a");
    ASSERT_TRUE(journal.start(root));
    uint64_t since = 0;
    ASSERT_TRUE(eventually([&] { return (since = journal.currentEventID()) != 0; }));
    fs::rename(root, at("a-moved"));
    EXPECT_TRUE(replay(journal, since, root).flags & ChangeFlags::rootChanged);
    EXPECT_EQ(journal.currentEventID(), 0u);

    // Retargeting starts over on the new folder.
    EXPECT_TRUE(journal.retarget(at("a-moved")));
    EXPECT_TRUE(eventually([&] { return journal.currentEventID() != 0; }));
    EXPECT_EQ(journal.stats().root, at("a-moved"));

    // A folder put where the lost root was is watched when retargeted on the same path.
    fs::rename(at("a-moved"), at("a-moved-again"));
    tree.mkdir("a-moved/new");
    EXPECT_TRUE(eventually([&] { return journal.currentEventID() == 0; }));
    EXPECT_TRUE(journal.retarget(at("a-moved")));
    uint64_t fresh = 0;
    EXPECT_TRUE(eventually([&] { return (fresh = journal.currentEventID()) != 0; }));
    tree.text("a-moved/new/x", "x");
    EXPECT_EQ(replay(journal, fresh, at("a-moved")).directories, (std::set<std::string>{at("a-moved/new")}));
}

TEST_F(JournalTest, MissingRootNeverCovers) {
    ChangeJournal journal;
    ASSERT_TRUE(journal.start(at("nowhere")));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(journal.currentEventID(), 0u);
    EXPECT_FALSE(journal.stats().covering);
}

TEST_F(JournalTest, LinksAreNotFollowed) {
    tree.symlink(at("d"), "link-to-d");
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    tree.text("d/x", "x");
    const Replayed changes = replay(journal, since, tree.path());
    EXPECT_EQ(changes.directories, (std::set<std::string>{at("d")}));
    TempTree small;
    small.symlink("/proc", "proc");
    ChangeJournal other;
    ASSERT_TRUE(other.start(small.path()));
    ASSERT_TRUE(eventually([&] { return other.currentEventID() != 0; }));
    EXPECT_EQ(other.stats().watches, 1u);

    // A link given as the root itself is followed, as the scanner follows it.
    small.symlink(at("a"), "root-link");
    ChangeJournal linked;
    ASSERT_TRUE(linked.start(small.at("root-link")));
    uint64_t id = 0;
    ASSERT_TRUE(eventually([&] { return (id = linked.currentEventID()) != 0; }));
    EXPECT_EQ(linked.stats().watches, 3u);
    tree.text("a/b/c/x", "x");
    EXPECT_EQ(replay(linked, id, small.at("root-link")).directories,
              (std::set<std::string>{small.at("root-link/b/c")}));
}

TEST_F(JournalTest, ReplaysFromSeveralThreadsAtOnce) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    std::vector<std::thread> threads;
    std::atomic<int> complete{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                tree.text("d/t" + std::to_string(t) + "-" + std::to_string(i), "x");
                const Replayed r = replay(journal, since, tree.path());
                if (r.done && r.directories.contains(at("d"))) ++complete;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(complete.load(), 80);
}

}  // namespace
}  // namespace marrowfen

namespace marrowfen {
namespace {

TEST_F(JournalTest, ReplayThatCannotCatchUpBeforeTheDeadlineHasNoEnd) {
    ChangeJournal journal;
    const uint64_t since = startAndWait(journal);
    journal.holdEventsForTesting(true);
    tree.text("d/x", "x");
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    const bool started = journal.replay(since, tree.path(), deadline, [&](const ChangeEvent& event) {
        done |= (event.flags & ChangeFlags::historyDone) != 0;
    });
    EXPECT_TRUE(started);
    EXPECT_FALSE(done);
    journal.holdEventsForTesting(false);
    EXPECT_TRUE(replay(journal, since, tree.path()).directories.contains(at("d")));
}

}  // namespace
}  // namespace marrowfen

namespace marrowfen {
namespace {

TEST_F(JournalTest, EventsAreHandledInTheOrderTheyHappened) {
    // A folder tree moved in is walked while later events wait; they must not be handled
    // before the earlier events still in hand. Here: "d/e" is removed and made anew meanwhile.
    TempTree outside;
    for (int i = 0; i < 300; ++i) outside.mkdir("big/f" + std::to_string(i));
    ChangeJournal journal;
    startAndWait(journal);
    journal.holdEventsForTesting(true);
    fs::rename(outside.at("big"), at("big"));
    fs::remove_all(at("d/e"));
    for (int i = 0; i < 1500; ++i) tree.text("a/filler" + std::to_string(i), "x");  // more than one read holds
    tree.mkdir("d/e");
    journal.holdEventsForTesting(false);
    replay(journal, journal.currentEventID(), tree.path());

    const uint64_t since = journal.currentEventID();
    tree.text("d/e/x", "x");
    EXPECT_EQ(replay(journal, since, tree.path()).directories, (std::set<std::string>{at("d/e")}));
}

}  // namespace
}  // namespace marrowfen

namespace marrowfen {
namespace {

// Runs as an ordinary user (root reads every folder): folders that could not be watched
// because they were unreadable are watched once their permissions let the journal in.
bool foldersThatBecomeReadableAreWatched() {
    TempTree tree;
    tree.text("closed/inner/file", "x");  // no access at all
    tree.text("listed/inner/file", "x");  // listable, but nothing below can be reached
    chmod(tree.at("closed").c_str(), 0);
    chmod(tree.at("listed").c_str(), 0444);
    ChangeJournal journal;
    if (!journal.start(tree.path())) return false;
    if (!eventually([&] { return journal.currentEventID() != 0; })) return false;

    chmod(tree.at("closed").c_str(), 0755);
    chmod(tree.at("listed").c_str(), 0755);
    replay(journal, journal.currentEventID(), tree.path());  // catches up
    const uint64_t since = journal.currentEventID();
    tree.text("closed/inner/new", "x");
    tree.text("listed/inner/new", "x");
    const Replayed changes = replay(journal, since, tree.path());
    return changes.directories == std::set<std::string>{tree.at("closed/inner"), tree.at("listed/inner")};
}

TEST(JournalPermissions, FoldersThatBecomeReadableAreWatched) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (geteuid() == 0) {
                constexpr uid_t nobody = 65534;
                // Without a way to drop root there is nothing to show.
                if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                    setresuid(nobody, nobody, nobody) != 0)
                    _exit(0);
                // The temporary folder root chose may be closed to others.
                if (access(fs::temp_directory_path().c_str(), W_OK | X_OK) != 0) setenv("TMPDIR", "/tmp", 1);
            }
            _exit(foldersThatBecomeReadableAreWatched() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace marrowfen
