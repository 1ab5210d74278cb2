/*
 * Pins down the two halves of ChangeLog. The first half feeds events through a fake history to
 * changes(), which must answer with a full set of changed folders and trees or with nothing at
 * all. The second half hands such sets, written by hand, to reuser() with a small sample snapshot
 * and asks which folders of the old scan may be taken over unread. An empty result means "read it
 * again" there, so the tests lean towards reading too much over reusing something stale.
 */
#include "core/change_log.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace marrowfen {
namespace {

// A history told what to answer; records what it was asked.
class FakeHistory : public ChangeHistory {
public:
    // The newest identifier: a since above this one lies in the future.
    uint64_t current = 1000;
    bool startable = true;
    bool finishes = true;  // ends with historyDone
    std::vector<ChangeEvent> events;

    // Counted before startable is looked at, so zero proves that the history was not asked at all,
    // and not merely that it refused.
    int replays = 0;
    uint64_t askedSince = 0;
    std::string askedUnder;
    Clock::time_point askedDeadline;

    uint64_t currentEventID() override { return current; }

    bool replay(uint64_t since, std::string_view under, Clock::time_point deadline,
                const std::function<void(const ChangeEvent&)>& sink) override {
        ++replays;
        askedSince = since;
        askedUnder = std::string(under);
        askedDeadline = deadline;
        // Comes after the arguments are recorded, so a test can still see what was asked of a
        // history that would not start.
        if (!startable) return false;
        for (const ChangeEvent& event : events) sink(event);
        // The closing event has an empty path. It is left out when finishes is false, yet replay()
        // still returns true, so the caller can learn of the cut only from the missing event.
        if (finishes) sink({{}, ChangeFlags::historyDone});
        return true;
    }
};

using ChangeSet = ChangeLog::Changes;

TEST(ChangeLogChanges, NoReplayForIdentifierZeroOrFromTheFuture) {
    FakeHistory history;
    history.current = 500;
    // Zero is refused even though it is below the current identifier, so it cannot mean "from the
    // beginning".
    EXPECT_EQ(ChangeLog::changes(history, 0, "/home/u", 60), std::nullopt);
    EXPECT_EQ(ChangeLog::changes(history, 501, "/home/u", 60), std::nullopt);
    EXPECT_EQ(history.replays, 0);

    // The current identifier itself is fine: nothing changed since.
    EXPECT_EQ(ChangeLog::changes(history, 500, "/home/u", 60), ChangeSet{});
    EXPECT_EQ(history.askedSince, 500u);
    EXPECT_EQ(history.askedUnder, "/home/u");
}

TEST(ChangeLogChanges, ReplayThatCannotStartOrDoesNotFinishGivesNothing) {
    FakeHistory unstartable;
    unstartable.startable = false;
    EXPECT_EQ(ChangeLog::changes(unstartable, 10, "/home/u", 60), std::nullopt);

    FakeHistory unfinished;
    unfinished.finishes = false;
    unfinished.events = {{"/home/u/a", 0}};
    // One event did arrive, but a partial list must not pass for a full one: folders missing from
    // it would look unchanged.
    EXPECT_EQ(ChangeLog::changes(unfinished, 10, "/home/u", 60), std::nullopt);
}

TEST(ChangeLogChanges, WaitsAboutTheTimeOut) {
    FakeHistory history;
    const auto before = ChangeHistory::Clock::now();
    ChangeLog::changes(history, 10, "/home/u", 60);
    const auto after = ChangeHistory::Clock::now();
    // The deadline is set somewhere between the two clock readings, so it must lie between before
    // + 60 s and after + 60 s. No exact time is needed and the test does not wait.
    EXPECT_GE(history.askedDeadline, before + std::chrono::seconds(60));
    EXPECT_LE(history.askedDeadline, after + std::chrono::seconds(60));

    // A negative or non-numeric time-out asks for no wait at all rather than misbehaving.
    for (double odd : {-5.0, std::numeric_limits<double>::quiet_NaN()}) {
        // The clock is read again after the call, so a deadline of "now" passes while one still
        // ahead fails.
        ChangeLog::changes(history, 10, "/home/u", odd);
        EXPECT_LE(history.askedDeadline, ChangeHistory::Clock::now());
    }
}

TEST(ChangeLogChanges, AnyUnreliableFlagMakesTheWholeAnswerNothing) {
    const struct {
        const char* name;
        uint32_t flag;
    } rows[] = {
        {"user dropped", ChangeFlags::userDropped},
        {"kernel dropped", ChangeFlags::kernelDropped},
        {"identifiers wrapped", ChangeFlags::eventIdsWrapped},
        {"root changed", ChangeFlags::rootChanged},
        {"dropped together with must-scan", ChangeFlags::kernelDropped | ChangeFlags::mustScanSubDirs},
    };
    for (const auto& row : rows) {
        FakeHistory history;
        // The bad event stands between two good ones, and the replay finishes normally. Neither
        // what came before nor what follows may rescue the answer.
        history.events = {{"/home/u/a", 0}, {"/home/u/b", row.flag}, {"/home/u/c", ChangeFlags::mustScanSubDirs}};
        EXPECT_EQ(ChangeLog::changes(history, 10, "/home/u", 60), std::nullopt) << row.name;
    }
}

TEST(ChangeLogChanges, CollectsFoldersAndTreesWithoutTrailingSlashes) {
    FakeHistory history;
    history.events = {
        {"/Users/x/Documents/", 0},
        {"/Users/x/a//", 0},
        {"/", 0},
        {"/Users/x/Documents", 0},  // the same folder twice is one entry
        {"/Users/x/big/", ChangeFlags::mustScanSubDirs},
        {"/Users/x/other", 0x400},  // flags the log does not know are ordinary changes
    };
    // Six events become four folders and one tree. Documents appears once, both slashes of "a//"
    // are gone, and "/" stays as it is, since stripping its slash would leave an empty path.
    const ChangeSet expected{{"/", "/Users/x/Documents", "/Users/x/a", "/Users/x/other"}, {"/Users/x/big"}};
    EXPECT_EQ(ChangeLog::changes(history, 10, "/Users/x", 60), expected);
}

// --- the reuse function, from hand-made changes ---

Node folder(std::string name, int64_t size, int64_t files, std::vector<Node> children = {}) {
    // Size and file count are taken as given and not summed from the children, so a caller has to
    // keep them consistent.
    Node node;
    node.name = std::move(name);
    node.size = size;
    node.isDirectory = true;
    node.fileCount = files;
    node.children = std::move(children);
    return node;
}

Node file(std::string name, int64_t size) {
    Node node;
    node.name = std::move(name);
    node.size = size;
    node.modified = Date::fromUnix(1'700'000'000);
    return node;
}

// /Users/x
//   a (b (c, deep), big.bin), c, empty (no files), blob (a file)
Snapshot sampleSnapshot(const std::string& root = "/Users/x") {
    // The sizes add up on the way to the root: 30 + 25 = 55 for b, 45 + 55 = 100 for a, and 100 +
    // 40 + 30 + 30 = 200 for the top. The top node's name is the whole root path, while the nodes
    // below carry single names.
    Node c = folder("c", 30, 2);
    Node deep = folder("deep", 25, 1);
    Node b = folder("b", 55, 3, {c, deep});
    Node a = folder("a", 100, 5, {file("big.bin", 45), b});
    Node top = folder(root, 200, 10,
                      {a, folder("c", 40, 4), folder("empty", 30, 0), file("blob", 30)});
    return Snapshot(Date::fromUnix(1'700'000'000), 1, top, 10, 0, 0, 20);
}

// The seed's walk began its duration before its date; a damaged duration never moves it later.
TEST(ChangeLogReuser, ReadFromIsWhenTheSeedsWalkBegan) {
    struct Row {
        const char* name;
        // 1700000000 - 90.5 is 1699999909.5, and the expected value is rounded down. Reading from
        // slightly too early costs a little work; from too late it could miss a change.
        double duration;
        int64_t expected;
    } rows[] = {
        {"no duration", 0, 1'700'000'000},
        {"a long walk", 90.5, 1'699'999'909},
        {"negative", -500, 1'700'000'000},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1'700'000'000},
    };
    for (const Row& row : rows) {
        Snapshot seed = sampleSnapshot();
        seed.duration = row.duration;
        EXPECT_EQ(ChangeLog::readFrom(seed), row.expected) << row.name;
    }
}

TEST(ChangeLogReuser, NoChangesReusesEveryFolderNodeWithFiles) {
    const Snapshot previous = sampleSnapshot();
    const auto reuse = ChangeLog::reuser(previous, {});
    for (const char* path : {"/Users/x/a", "/Users/x/a/b", "/Users/x/a/b/c", "/Users/x/c"}) {
        const auto node = reuse(path);
        ASSERT_TRUE(node) << path;
        // The whole node is compared, children included, so a reused folder brings its complete
        // subtree along.
        EXPECT_EQ(*node, *previous.node(path)) << path;
    }
    EXPECT_EQ(reuse("/Users/x/empty"), std::nullopt);       // a folder without files
    EXPECT_EQ(reuse("/Users/x/blob"), std::nullopt);        // a file node
    EXPECT_EQ(reuse("/Users/x/small"), std::nullopt);       // folded into its parent before
    // The sample lists no children for c, so nothing is known about a folder inside it.
    EXPECT_EQ(reuse("/Users/x/a/b/c/inner"), std::nullopt);
    EXPECT_EQ(reuse("/Elsewhere/a"), std::nullopt);
}

TEST(ChangeLogReuser, ChangedFolderAndItsAncestorsAreReadAgain) {
    const Snapshot previous = sampleSnapshot();
    // The first list holds folders whose own entries changed, the second holds trees to be read in
    // full.
    const auto reuse = ChangeLog::reuser(previous, {{"/Users/x/a/b"}, {}});
    EXPECT_EQ(reuse("/Users/x/a/b"), std::nullopt);
    // The parents' totals include the changed folder: a's 100 contains b's 55, so a stale a would
    // keep the old size.
    EXPECT_EQ(reuse("/Users/x/a"), std::nullopt);
    EXPECT_EQ(reuse("/Users/x"), std::nullopt);
    // Siblings and the changed folder's own subfolders stay reusable.
    EXPECT_TRUE(reuse("/Users/x/c"));
    EXPECT_TRUE(reuse("/Users/x/a/b/c"));
    EXPECT_TRUE(reuse("/Users/x/a/b/deep"));
}

TEST(ChangeLogReuser, TreeMakesEverythingBelowUnreusable) {
    const Snapshot previous = sampleSnapshot();
    const auto reuse = ChangeLog::reuser(previous, {{}, {"/Users/x/a"}});
    // The root is in the list as an ancestor of the tree, not as part of it.
    for (const char* path : {"/Users/x/a", "/Users/x/a/b", "/Users/x/a/b/c", "/Users/x/a/b/deep", "/Users/x"})
        EXPECT_EQ(reuse(path), std::nullopt) << path;
    EXPECT_TRUE(reuse("/Users/x/c"));
    // A folder whose name merely starts with the tree's name is not below it.
    const auto prefix = ChangeLog::reuser(previous, {{}, {"/Users/x/a/b/c"}});
    EXPECT_TRUE(prefix("/Users/x/c"));
    EXPECT_TRUE(prefix("/Users/x/a/b/deep"));
    // The folder b is refused as the parent of the tree, while its other child, deep, stays
    // usable.
    EXPECT_EQ(prefix("/Users/x/a/b"), std::nullopt);
}

TEST(ChangeLogReuser, PathsShorterThanTheRootAreIgnored) {
    const Snapshot previous = sampleSnapshot();
    // These paths lie above the snapshot's root and match no node in it, so they must not block
    // the folders below.
    const auto reuse = ChangeLog::reuser(previous, {{"/Users", "/"}, {"/Users"}});
    EXPECT_TRUE(reuse("/Users/x/a"));
    EXPECT_TRUE(reuse("/Users/x/c"));
}

TEST(ChangeLogReuser, WholeDiskRoot) {
    // With "/" as the root, joining root and name must give "/a" and not "//a", or no lookup would
    // match.
    const Snapshot previous = sampleSnapshot("/");
    // The sample's folders sit right below "/" here: /a, /a/b, /c.
    const auto reuse = ChangeLog::reuser(previous, {{"/a/b"}, {}});
    EXPECT_EQ(reuse("/a/b"), std::nullopt);
    EXPECT_EQ(reuse("/a"), std::nullopt);
    EXPECT_TRUE(reuse("/c"));
    EXPECT_TRUE(reuse("/a/b/c"));

    const auto trees = ChangeLog::reuser(previous, {{}, {"/a"}});
    EXPECT_EQ(trees("/a/b/c"), std::nullopt);
    EXPECT_TRUE(trees("/c"));

    // A tree at the root itself (a new hard link, the root's own permissions) covers all.
    const auto whole = ChangeLog::reuser(previous, {{}, {"/"}});
    // Differs from the paths above the root in the test before: a tree at exactly the root leaves
    // nothing to reuse.
    for (const char* path : {"/a", "/a/b", "/a/b/c", "/c"}) EXPECT_EQ(whole(path), std::nullopt) << path;
}

// The returned function must hold its own data, as it is called here after the snapshot and the
// changes it was made from are gone.
TEST(ChangeLogReuser, KeepsItsOwnCopies) {
    ChangeLog::Reuse reuse;
    Node expected;
    {
        Snapshot previous = sampleSnapshot();
        ChangeSet changes{{"/Users/x/a"}, {}};
        reuse = ChangeLog::reuser(previous, changes);
        // Copied before the removal, as the node is no longer in the snapshot afterwards.
        expected = *previous.node("/Users/x/c");
        // Both inputs are altered as well as destroyed, so a function that merely referred to them
        // would give a different answer.
        previous.remove("/Users/x/c");
        changes.directories.clear();
    }
    ASSERT_TRUE(reuse("/Users/x/c"));
    EXPECT_EQ(*reuse("/Users/x/c"), expected);
    // The change still counts although the caller's list was cleared.
    EXPECT_EQ(reuse("/Users/x/a"), std::nullopt);
}

}  // namespace
}  // namespace marrowfen
