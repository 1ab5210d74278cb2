/*
 * Runs DiskScanner::scan first on FakeFolderReader, an in-memory disk with exact sizes and counts
 * of opened folders, and then on real temporary trees. A scan gives a tree of nodes with totals,
 * or nothing when the root cannot be read or the caller cancels. Entries below the minimum node
 * size get no node, but their bytes and file counts still go into the folders above, so many
 * checks compare totals and nodes separately. Tests that need mounts or fewer rights do their work
 * in a forked child and report through its exit code, where 77 means that the test cannot run
 * here.
 */
#include "core/disk_scanner.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fake_folder_reader.h"
#include "support/temp_tree.h"

namespace marrowfen {
namespace {

using testing::FakeFolderReader;
using testing::TempTree;
using Type = FakeFolderReader::Type;

// Null when there is no such node, which is how the tests see that an entry was folded or left
// out. The pointer leads into the node's own children, so the scan result has to outlive it.
const Node* child(const Node& node, const std::string& name) {
    for (const Node& c : node.children)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> names(const Node& node) {
    std::vector<std::string> out;
    for (const Node& c : node.children) out.push_back(c.name);
    return out;
}

// The expected size on a real disk is the space allocated, not the length of the file. st_blocks
// counts units of 512 bytes whatever the file system's block size: 20,000 bytes in 4096-byte
// blocks take five of them, or 20,480 bytes. lstat measures a link itself and not its target.
int64_t allocated(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return static_cast<int64_t>(st.st_blocks) * 512;
}

DiskScanner::Options withMin(int64_t minNodeSize) {
    DiskScanner::Options options;
    options.minNodeSize = minNodeSize;
    return options;
}

// --- the rules of the walk, on an in-memory disk with exact byte counts -------------------

TEST(DiskScannerRules, MinimumNodeSizeBoundary) {
    // One row is run for a file and for a folder together, since both are held to the same limit.
    struct Row {
        const char* label;
        int64_t size;
        bool node;
    };
    const Row rows[] = {
        {"one byte less than the minimum", 999, false},
        {"exactly the minimum", 1000, true},
        {"one byte more", 1001, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        FakeFolderReader disk;
        disk.folder("/r");
        disk.folder("/r/sub");
        disk.file("/r/f", row.size, {.modified = 1'700'000'000});
        // The only file in "sub", so the folder has exactly the size of the file and meets the
        // same boundary.
        disk.file("/r/sub/g", row.size);
        const auto result = DiskScanner::scan("/r", withMin(1000), disk);
        ASSERT_TRUE(result);
        // The total is the same whether or not the nodes are kept: two files of 999 bytes leave no
        // node but still add 1998.
        EXPECT_EQ(result->root.size, 2 * row.size);
        EXPECT_EQ(result->root.fileCount, 2);
        EXPECT_EQ(result->fileCount, 2);
        const Node* file = child(result->root, "f");
        const Node* folder = child(result->root, "sub");
        EXPECT_EQ(file != nullptr, row.node);
        EXPECT_EQ(folder != nullptr, row.node);
        if (file) {
            // A file node carries a file count of 0; the count belongs to folders, as in "sub"
            // below, which has 1 and no modification date.
            EXPECT_EQ(*file, (Node{"f", row.size, false, Date::fromUnix(1'700'000'000), {}, 0, false}));
        }
        if (folder) {
            EXPECT_TRUE(folder->isDirectory);
            EXPECT_FALSE(folder->modified);
            EXPECT_EQ(folder->fileCount, 1);
            EXPECT_EQ(names(*folder), std::vector<std::string>{"g"});
        }
    }
}

TEST(DiskScannerRules, EveryEntryBelowTheMinimumLeavesOnlyTheRoot) {
    FakeFolderReader disk;
    disk.folder("/r");
    disk.folder("/r/a");
    disk.folder("/r/a/b");
    disk.file("/r/x", 10);
    disk.file("/r/a/y", 20);
    disk.file("/r/a/b/z", 30);
    const auto result = DiskScanner::scan("/r", withMin(1000), disk);
    ASSERT_TRUE(result);
    // The sizes are folded upwards level by level: "b" hands 30 to "a", which hands 50 to the
    // root, and "x" brings it to 60. The count of 3 takes the same way.
    EXPECT_EQ(result->root, (Node{"/r", 60, true, std::nullopt, {}, 3, false}));
}

TEST(DiskScannerRules, HardLinksCarryTheirShareAndOnlyRegularFilesAreShared) {
    FakeFolderReader disk;
    disk.folder("/r");
    for (const char* folder : {"/r/a", "/r/b", "/r/c"}) {
        disk.folder(folder);
        // Each folder holds one of the three links and so gets 3,000,000 / 3 bytes. Counting the
        // file in full each time would make the root three times too large.
        disk.file(std::string(folder) + "/link", 3'000'000, {.links = 3});
    }
    disk.file("/r/odd", 1000, {.links = 3});                       // truncated share: 333
    disk.entry("/r/device", Type::Other, 900, {.links = 3});        // not a regular file: whole
    const auto result = DiskScanner::scan("/r", withMin(500'000), disk);
    ASSERT_TRUE(result);
    for (const char* name : {"a", "b", "c"}) {
        const Node* folder = child(result->root, name);
        ASSERT_TRUE(folder) << name;
        EXPECT_EQ(folder->size, 1'000'000);
        ASSERT_EQ(folder->children.size(), 1u);
        EXPECT_EQ(folder->children[0].size, 1'000'000);
    }
    // The three shares add up to the whole file again. "odd" and "device" lie below the minimum
    // and show up just in this sum.
    EXPECT_EQ(result->root.size, 3'000'000 + 333 + 900);
}

TEST(DiskScannerRules, GitFileMarksWorktreeGitFolderDoesNot) {
    FakeFolderReader disk;
    disk.folder("/r");
    disk.folder("/r/worktree");
    disk.file("/r/worktree/.git", 10);
    disk.file("/r/worktree/big", 5000);
    disk.folder("/r/clone");
    disk.folder("/r/clone/.git");
    disk.file("/r/clone/.git/pack", 5000);
    disk.folder("/r/linked");
    disk.entry("/r/linked/.git", Type::Symlink, 10);
    disk.file("/r/linked/big", 5000);
    disk.folder("/r/small");                 // marked, but folded into its parent
    disk.file("/r/small/.git", 10);
    // The ".git" files have 10 bytes and never become nodes, so the mark has to be set while the
    // listing is read and cannot be found in the finished tree.
    const auto result = DiskScanner::scan("/r", withMin(1000), disk);
    ASSERT_TRUE(result);
    const Node* worktree = child(result->root, "worktree");
    ASSERT_TRUE(worktree);
    EXPECT_TRUE(worktree->isWorktree);
    EXPECT_EQ(worktree->fileCount, 2);       // ".git" still counts as a file
    EXPECT_EQ(worktree->size, 5010);
    const Node* clone = child(result->root, "clone");
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->isWorktree);
    const Node* gitFolder = child(*clone, ".git");
    ASSERT_TRUE(gitFolder);
    EXPECT_FALSE(gitFolder->isWorktree);
    const Node* linked = child(result->root, "linked");
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked->isWorktree);  // only a regular file marks
    EXPECT_FALSE(child(result->root, "small"));
    EXPECT_FALSE(result->root.isWorktree);
    // In order: worktree, clone, linked and small, 15,030 bytes together.
    EXPECT_EQ(result->root.size, 5010 + 5000 + 5010 + 10);
    // Two files in worktree, one in clone, two in linked, where the symbolic link counts as one,
    // and one in small.
    EXPECT_EQ(result->root.fileCount, 6);
}

TEST(DiskScannerRules, MountsUnreadableFoldersAndFailedEntriesAreLeftOut) {
    FakeFolderReader disk;
    // The pair is the device and the mount id. A folder is entered when it is on the same mount as
    // the root, so a difference in either number keeps it out.
    disk.folder("/r", {.mount = {1, 10}});
    disk.folder("/r/other-fs", {.mount = {2, 20}});
    disk.file("/r/other-fs/data", 7000);
    disk.folder("/r/bind", {.mount = {1, 11}});          // same device, another mount
    disk.file("/r/bind/data", 7000);
    // On the same mount as the root, so that failing to open it is the sole reason for leaving it
    // out.
    disk.folder("/r/locked", {.mount = {1, 10}, .unopenable = true});
    disk.file("/r/locked/data", 7000);
    // The size is set although the entry failed: if the scanner used the record anyway, the 7000
    // bytes would show in the total.
    disk.file("/r/vanished", 7000, {.failed = true});
    disk.folder("/r/plain", {.mount = {1, 10}});
    disk.file("/r/plain/data", 3000);
    disk.file("/r/top", 100);
    const auto result = DiskScanner::scan("/r", withMin(1000), disk);
    ASSERT_TRUE(result);
    EXPECT_EQ(names(result->root), std::vector<std::string>{"plain"});
    // "plain" with 3000 bytes and "top" with 100. The left-out entries add neither bytes nor
    // files.
    EXPECT_EQ(result->root.size, 3100);
    EXPECT_EQ(result->fileCount, 2);
    EXPECT_EQ(disk.openCount(), 0);
    // The two foreign mounts must be recognised without being opened, or this number would be
    // higher.
    EXPECT_EQ(disk.openedTotal(), 2);                     // the root and "plain" only
}

TEST(DiskScannerRules, MountIdsUnknownFallBackToTheDevice) {
    FakeFolderReader disk;
    // A mount id of 0 stands for unknown. Two unknown ids must not pass for the same mount, so the
    // device decides: "same" is on device 1 like the root, and "other" is on device 2.
    disk.folder("/r", {.mount = {1, 0}});
    disk.folder("/r/same", {.mount = {1, 0}});
    disk.file("/r/same/data", 10);
    disk.folder("/r/other", {.mount = {2, 0}});
    disk.file("/r/other/data", 10);
    const auto result = DiskScanner::scan("/r", withMin(1000), disk);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->root.size, 10);
}

// The skip entries are compared as whole strings with the path the walk has built. Such a path has
// no closing slash, so "/r/cache/" matches nothing and all 1100 bytes are counted. Skipping
// "/r/cache" leaves 100, and skipping just "deep" leaves 600.
TEST(DiskScannerRules, SkipIsAnExactPathMatch) {
    struct Row {
        const char* label;
        std::string skip;
        int64_t size;
    };
    const Row rows[] = {
        {"exact path", "/r/cache", 100},
        {"trailing slash", "/r/cache/", 1100},
        {"name only", "cache", 1100},
        {"nested exact path", "/r/cache/deep", 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        FakeFolderReader disk;
        disk.folder("/r");
        disk.file("/r/keep", 100);
        disk.folder("/r/cache");
        disk.file("/r/cache/a", 500);
        disk.folder("/r/cache/deep");
        disk.file("/r/cache/deep/b", 500);
        // High enough that no entry gets a node, so the root's size alone tells what was skipped.
        DiskScanner::Options options = withMin(1'000'000);
        options.skip = {row.skip};
        const auto result = DiskScanner::scan("/r", options, disk);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->root.size, row.size);
    }
}

// Joining "/" and "home" with another slash would give "//home", which would match neither a skip
// entry nor a path known to the reuse callback.
TEST(DiskScannerRules, RootSlashJoinsWithoutDoubledSlash) {
    FakeFolderReader disk;
    disk.folder("/");
    disk.folder("/home");
    disk.folder("/home/me");
    disk.file("/home/me/f", 10);
    disk.folder("/tmp");
    disk.file("/tmp/t", 10);
    std::vector<std::string> asked;
    DiskScanner::Options options = withMin(1);
    options.skip = {"/tmp"};
    options.reuse = [&](const std::string& path) -> std::optional<Node> {
        asked.push_back(path);
        return std::nullopt;
    };
    const auto result = DiskScanner::scan("/", options, disk);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->root.name, "/");
    // The callback is asked about a folder before the folders inside it, and not about the root.
    // The skipped "/tmp" is missing, so skipping comes before reuse.
    EXPECT_EQ(asked, (std::vector<std::string>{"/home", "/home/me"}));
    EXPECT_EQ(result->root.size, 10);
}

TEST(DiskScannerRules, ReusedNodesAreTakenUnchangedOrFoldedBelowTheMinimum) {
    FakeFolderReader disk;
    disk.folder("/r");
    disk.folder("/r/big");
    // One byte here against 9000 in the reused node, so reading the folder after all would show in
    // the sizes.
    disk.file("/r/big/never-read", 1);
    disk.folder("/r/small");
    disk.file("/r/small/never-read", 1);
    disk.folder("/r/fresh");
    disk.file("/r/fresh/f", 2000);
    // Does not match the disk on purpose. It has a child that is not there, four files and the
    // worktree mark; finding all of that unchanged in the result proves that nothing was worked
    // out again.
    const Node big{"big", 9000, true, std::nullopt, {Node{"x", 9000, false, Date::fromUnix(5), {}, 0, false}}, 4, true};
    // 300 bytes are below the minimum of 1000, so this node disappears while its size and its two
    // files go to the root.
    const Node small{"small", 300, true, std::nullopt, {}, 2, false};
    DiskScanner::Options options = withMin(1000);
    options.reuse = [&](const std::string& path) -> std::optional<Node> {
        if (path == "/r/big") return big;
        if (path == "/r/small") return small;
        return std::nullopt;
    };
    std::vector<DiskScanner::Progress> reports;
    options.progress = [&](const DiskScanner::Progress& p) { reports.push_back(p); };
    const auto result = DiskScanner::scan("/r", options, disk);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->root.children.size(), 2u);
    EXPECT_EQ(result->root.children[0], big);
    EXPECT_EQ(result->root.children[1].name, "fresh");
    EXPECT_EQ(result->root.size, 9000 + 300 + 2000);
    EXPECT_EQ(result->root.fileCount, 4 + 2 + 1);
    // Reused folders count in the progress too: 4 + 2 + 1 files and 9000 + 300 + 2000 bytes, given
    // in one closing report.
    EXPECT_EQ(reports, (std::vector<DiskScanner::Progress>{{7, 11300}}));
    EXPECT_EQ(disk.openedTotal(), 2);  // the root and "fresh"
}

// A new hard link changes the share counted in every folder holding one of its links, and
// those folders may have been reused: then the walk reads everything after all.
TEST(DiskScannerRules, ALinkNewerThanTheReusedFoldersReadsEverything) {
    // The time at which the reused folders are taken to have been read. The rows place the file's
    // change time before or after it.
    constexpr int64_t readAt = 1'700'000'000;
    struct Row {
        const char* name;
        uint32_t links;
        int64_t changed;
        // Empty when that time is unknown. No link can then be shown to be older, so a file with
        // several links forces a full read.
        std::optional<int64_t> reusedFrom;
        bool readsEverything;
    } rows[] = {
        {"one link", 1, readAt + 10, readAt, false},
        {"old link", 2, readAt - 3600, readAt, false},
        {"new link", 2, readAt + 10, readAt, true},
        {"just before, within the slack", 3, readAt - 30, readAt, true},
        {"when the reused folders were read is unknown", 2, readAt - 3600, std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeFolderReader disk;
        disk.folder("/r");
        disk.folder("/r/kept");
        disk.file("/r/kept/shared", 6000, {.links = row.links});
        disk.folder("/r/changed");
        // The walk sees this link because "changed" is not reused. It is the one clue that the
        // stored share of "kept" may be out of date.
        disk.file("/r/changed/shared", 6000, {.links = row.links, .changed = row.changed});
        // What the earlier scan held for "kept": the file's share before the link.
        const Node stale{"kept", 6000, true, std::nullopt, {}, 1, false};
        DiskScanner::Options options = withMin(1000);
        options.reuse = [&](const std::string& path) -> std::optional<Node> {
            if (path == "/r/kept") return stale;
            return std::nullopt;
        };
        options.reusedFrom = row.reusedFrom;
        const auto result = DiskScanner::scan("/r", options, disk);
        ASSERT_TRUE(result);
        const int64_t share = 6000 / row.links;
        // With two links a full read gives 3000 + 3000, the file's true size. With an old link the
        // stored 6000 stays beside the new share of 3000, which makes 9000.
        EXPECT_EQ(result->root.size, (row.readsEverything ? share : 6000) + share);
        // Stated as more than two and not as an exact number, which leaves open how the scanner
        // goes about reading the rest.
        EXPECT_EQ(disk.openedTotal() > 2, row.readsEverything);  // the root and "changed" otherwise
    }
}

TEST(DiskScannerRules, EqualSizesKeepTheOrderInWhichTheyWereAdded) {
    FakeFolderReader disk;
    disk.folder("/r");
    disk.file("/r/first", 5000);
    disk.folder("/r/a");
    disk.file("/r/a/f", 5000);
    disk.file("/r/second", 5000);
    disk.folder("/r/b");
    disk.file("/r/b/f", 5000);
    disk.file("/r/larger", 6000);
    // Four nodes tie at 5000, two files and two folders, so the sort by size has to be a stable
    // one to keep them in place.
    const auto result = DiskScanner::scan("/r", withMin(1000), disk);
    ASSERT_TRUE(result);
    // Files in listing order, then folders as they finished: the last-listed folder first.
    EXPECT_EQ(names(result->root), (std::vector<std::string>{"larger", "first", "second", "b", "a"}));
}

TEST(DiskScannerRules, ProgressAndCancellationRunOncePer4096Records) {
    // The reader hands out 1000 records at a time, and the check runs between batches. The first
    // batch end past 4096 is at 5000 records. Counting starts again there, so 9000 is 4000 further
    // on and too early, and the next check falls at 10,000.
    FakeFolderReader disk(1000);
    disk.folder("/r");
    for (int i = 0; i < 10'000; ++i) disk.file("/r/f" + std::to_string(i), 1);
    int asks = 0;
    std::vector<DiskScanner::Progress> reports;
    DiskScanner::Options options = withMin(1000);
    // The comma operator counts the question and then answers no.
    options.shouldCancel = [&] { return ++asks, false; };
    options.progress = [&](const DiskScanner::Progress& p) { reports.push_back(p); };
    const auto result = DiskScanner::scan("/r", options, disk);
    ASSERT_TRUE(result);
    EXPECT_EQ(asks, 2);  // after 5,000 and after 10,000 records
    // The last report comes at the end of the walk whatever the record count, so here it repeats
    // the totals of the one before.
    EXPECT_EQ(reports, (std::vector<DiskScanner::Progress>{{5000, 5000}, {10'000, 10'000}, {10'000, 10'000}}));
}

TEST(DiskScannerRules, CancelledAtTheFirstCheckGivesNothingAndClosesEverything) {
    FakeFolderReader disk(1000);
    disk.folder("/r");
    disk.folder("/r/a");
    disk.folder("/r/a/b");
    disk.folder("/r/later");
    // The folders on the way add three records, so four batches from this one give 4003, still
    // short of 4096. The first check comes after the fifth batch, while "/r/a/b" is open below its
    // parents.
    for (int i = 0; i < 5000; ++i) disk.file("/r/a/b/f" + std::to_string(i), 1);
    int progressCalls = 0;
    DiskScanner::Options options = withMin(1000);
    options.shouldCancel = [] { return true; };
    options.progress = [&](const DiskScanner::Progress&) { ++progressCalls; };
    // A cancelled scan gives no partial tree, and the check asks for cancellation before it
    // reports progress.
    EXPECT_FALSE(DiskScanner::scan("/r", options, disk));
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(disk.openCount(), 0);
    // "later" is listed last and so walked first, which makes it one of the four along with the
    // root, "a" and "b".
    EXPECT_EQ(disk.openedTotal(), 4);  // "/r/a/b" was being read; nothing after it was opened
}

TEST(DiskScannerRules, OpenDescriptorsNeverExceedTheDepth) {
    FakeFolderReader disk;
    disk.folder("/r");
    // The folders made in the last round. Each of them gets three subfolders with one file each,
    // so the levels hold 3, 9, 27 and 81 folders.
    std::vector<std::string> level{"/r"};
    for (int depth = 1; depth <= 4; ++depth) {
        std::vector<std::string> next;
        for (const std::string& parent : level)
            for (int i = 0; i < 3; ++i) {
                next.push_back(parent + "/d" + std::to_string(i));
                disk.folder(next.back());
                disk.file(next.back() + "/f", 1);
            }
        level = next;
    }
    const auto result = DiskScanner::scan("/r", withMin(1000), disk);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->fileCount, 3 + 9 + 27 + 81);
    EXPECT_EQ(disk.openedTotal(), 1 + 3 + 9 + 27 + 81);
    // Opening the three siblings of a level ahead of time would push this above 5, and a wide tree
    // could then use up the process's descriptors.
    EXPECT_EQ(disk.mostOpenAtOnce(), 5);  // the root and one folder per level below it
    EXPECT_EQ(disk.openCount(), 0);
}

TEST(DiskScannerRules, ListingFailures) {
    {
        SCOPED_TRACE("the root's first listing fails: nothing, not an empty tree");
        FakeFolderReader disk;
        // With 0 batches the folder opens but its first listing already fails, which differs from
        // a folder that cannot be opened at all.
        disk.folder("/r", {.failAfterBatches = 0});
        disk.file("/r/f", 10);
        EXPECT_FALSE(DiskScanner::scan("/r", withMin(1000), disk));
        EXPECT_EQ(disk.openCount(), 0);
    }
    {
        SCOPED_TRACE("a failure in the middle of a folder keeps what was read");
        // Batches of two records: "f0" and "f1" arrive before the failure and give 20 bytes, and
        // "g" brings the root to 21 bytes in three files.
        FakeFolderReader disk(2);
        disk.folder("/r");
        disk.folder("/r/sub", {.failAfterBatches = 1});
        for (int i = 0; i < 5; ++i) disk.file("/r/sub/f" + std::to_string(i), 10);
        disk.file("/r/g", 1);
        const auto result = DiskScanner::scan("/r", withMin(1000), disk);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->root.size, 21);
        EXPECT_EQ(result->fileCount, 3);
    }
    {
        SCOPED_TRACE("a subfolder whose first listing fails counts as empty");
        FakeFolderReader disk;
        disk.folder("/r");
        // The same failure that ends the scan at the root costs just this folder's contents
        // further down.
        disk.folder("/r/sub", {.failAfterBatches = 0});
        disk.file("/r/sub/f", 10);
        disk.file("/r/g", 1);
        const auto result = DiskScanner::scan("/r", withMin(1000), disk);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->root.size, 1);
    }
    {
        SCOPED_TRACE("a root that cannot be opened");
        FakeFolderReader disk;
        disk.folder("/r", {.unopenable = true});
        EXPECT_FALSE(DiskScanner::scan("/r", withMin(1000), disk));
    }
}

// --- the same rules on real temporary trees --------------------------------------------

TEST(DiskScannerOnDisk, RootThatIsAFileOrMissingGivesNothing) {
    TempTree tree;
    tree.file("plain", 10);
    EXPECT_FALSE(DiskScanner::scan(tree.at("plain"), withMin(1)));
    EXPECT_FALSE(DiskScanner::scan(tree.at("missing"), withMin(1)));
}

TEST(DiskScannerOnDisk, EmptyRootReportsOnceWithZeros) {
    TempTree tree;
    std::vector<DiskScanner::Progress> reports;
    DiskScanner::Options options = withMin(1);
    options.progress = [&](const DiskScanner::Progress& p) { reports.push_back(p); };
    const auto result = DiskScanner::scan(tree.path(), options);
    ASSERT_TRUE(result);
    // The root node is named by the whole path passed to scan, whereas the nodes below carry a
    // single name.
    EXPECT_EQ(result->root, (Node{tree.path(), 0, true, std::nullopt, {}, 0, false}));
    // The closing report comes even when there was nothing to count, so a caller that waits for
    // one always gets it after a completed scan.
    EXPECT_EQ(reports, (std::vector<DiskScanner::Progress>{{0, 0}}));
}

TEST(DiskScannerOnDisk, FileOfExactlyTheMinimumAndOneByteMore) {
    TempTree tree;
    tree.file("sub/f", 20'000);
    // Measured and not assumed, because the file system decides how much space 20,000 bytes take.
    const int64_t size = allocated(tree.at("sub/f"));
    ASSERT_GT(size, 0);
    {
        const auto result = DiskScanner::scan(tree.path(), withMin(size));
        ASSERT_TRUE(result);
        const Node* sub = child(result->root, "sub");
        ASSERT_TRUE(sub);
        ASSERT_EQ(sub->children.size(), 1u);
        struct stat st {};
        ASSERT_EQ(::stat(tree.at("sub/f").c_str(), &st), 0);
        // The expected date is made from whole seconds, so the fraction that the file system may
        // keep must not appear in the node.
        EXPECT_EQ(sub->children[0], (Node{"f", size, false, Date::fromUnix(static_cast<double>(st.st_mtim.tv_sec)), {}, 0, false}));
    }
    {
        // One byte more drops the file and also "sub", which has the same size. The root keeps the
        // bytes and the count.
        const auto result = DiskScanner::scan(tree.path(), withMin(size + 1));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->root.children.empty());
        EXPECT_EQ(result->root.size, size);
        EXPECT_EQ(result->root.fileCount, 1);
    }
}

TEST(DiskScannerOnDisk, RegularFileWithThreeLinksCountsAThirdInEachFolder) {
    TempTree tree;
    tree.file("a/data", 3 * 8192);
    tree.mkdir("b");
    tree.mkdir("c");
    ASSERT_EQ(::link(tree.at("a/data").c_str(), tree.at("b/data").c_str()), 0);
    ASSERT_EQ(::link(tree.at("a/data").c_str(), tree.at("c/data").c_str()), 0);
    // Whole-number division, as in the scanner. The root is compared with three shares and not
    // with the allocated size, because the two can differ by a remainder.
    const int64_t share = allocated(tree.at("a/data")) / 3;
    const auto result = DiskScanner::scan(tree.path(), withMin(1));
    ASSERT_TRUE(result);
    for (const char* name : {"a", "b", "c"}) {
        const Node* folder = child(result->root, name);
        ASSERT_TRUE(folder) << name;
        EXPECT_EQ(folder->size, share);
        ASSERT_EQ(folder->children.size(), 1u);
        EXPECT_EQ(folder->children[0].size, share);
    }
    EXPECT_EQ(result->root.size, 3 * share);
    // Bytes are shared between the links, but each link counts as a file of its own.
    EXPECT_EQ(result->fileCount, 3);
}

TEST(DiskScannerOnDisk, SymbolicLinksAreCountedAndNeverFollowed) {
    TempTree tree;
    tree.file("real/big", 50'000);
    tree.symlink(tree.at("real"), "to-folder");
    tree.symlink(tree.at("real/big"), "to-file");
    // Points back to the root, so a walk that followed links would go round in circles.
    tree.symlink(tree.path(), "loop");
    tree.symlink(tree.at("nowhere"), "broken");
    const int64_t big = allocated(tree.at("real/big"));
    const int64_t links = allocated(tree.at("to-folder")) + allocated(tree.at("to-file")) +
                          allocated(tree.at("loop")) + allocated(tree.at("broken"));
    const auto result = DiskScanner::scan(tree.path(), withMin(1));
    ASSERT_TRUE(result);
    // One real file and four links, the broken one included.
    EXPECT_EQ(result->fileCount, 5);
    EXPECT_EQ(result->root.size, big + links);
    const Node* link = child(result->root, "to-folder");
    if (links == 0) {
        EXPECT_FALSE(link);  // a fast symlink allocates nothing and is below any minimum
    } else {
        ASSERT_TRUE(link);
        EXPECT_FALSE(link->isDirectory);
    }
    // With a symbolic link as the root itself, the link is followed.
    const auto viaLink = DiskScanner::scan(tree.at("to-folder"), withMin(1));
    ASSERT_TRUE(viaLink);
    // The node keeps the path that was asked for, not that of the folder the link leads to.
    EXPECT_EQ(viaLink->root.name, tree.at("to-folder"));
    EXPECT_EQ(viaLink->root.size, big);
}

TEST(DiskScannerOnDisk, GitMarksAndFolding) {
    TempTree tree;
    tree.text("worktree/.git", "gitdir: /elsewhere\n");
    tree.file("worktree/big", 40'000);
    tree.file("clone/.git/objects/pack", 40'000);
    tree.text("small/.git", "gitdir: /elsewhere\n");
    const int64_t big = allocated(tree.at("worktree/big"));
    // The minimum is the size of one big file. "clone" reaches it through its pack, which has the
    // same length, while "small" holds a few bytes and falls below.
    const auto result = DiskScanner::scan(tree.path(), withMin(big));
    ASSERT_TRUE(result);
    const Node* worktree = child(result->root, "worktree");
    ASSERT_TRUE(worktree);
    EXPECT_TRUE(worktree->isWorktree);
    EXPECT_EQ(worktree->fileCount, 2);
    const Node* clone = child(result->root, "clone");
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->isWorktree);
    EXPECT_FALSE(child(result->root, "small"));  // folded, and its mark with it
    EXPECT_FALSE(result->root.isWorktree);
    EXPECT_EQ(result->fileCount, 4);
}

TEST(DiskScannerOnDisk, NamesThatAreNotUTF8AreCountedButNeverNodes) {
    TempTree tree;
    // The byte 0xE9 opens a three-byte sequence in UTF-8. At the end of the name nothing follows
    // it, and in the folder name below it is followed by a dash, so neither is valid.
    const std::string bad = "caf\xe9";  // Latin-1, not UTF-8
    tree.file("ok", 40'000);
    tree.file(bad, 40'000);
    tree.file(bad + "-dir/inner", 40'000);
    tree.file("fine/" + bad, 40'000);
    const int64_t each = allocated(tree.at("ok"));
    const auto result = DiskScanner::scan(tree.path(), withMin(each));
    ASSERT_TRUE(result);
    // All four files have the same size, so a lost one would show at once, including the one
    // inside the folder with the bad name.
    EXPECT_EQ(result->root.size, 4 * each);
    EXPECT_EQ(result->fileCount, 4);
    const std::vector<std::string> listed = names(result->root);
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_TRUE(child(result->root, "ok"));
    const Node* fine = child(result->root, "fine");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->size, each);          // counted in its folder
    EXPECT_TRUE(fine->children.empty());  // but not a node
}

TEST(DiskScannerOnDisk, CancelledAtTheFirstCheckLeavesNoDescriptorOpen) {
    TempTree tree;
    tree.mkdir("a/b/c");
    // More than 4096 files, so at least one check falls inside this folder. Each stream is a
    // temporary that closes its file at the end of the statement and leaves no descriptor behind
    // to disturb the count below.
    for (int i = 0; i < 4200; ++i) std::ofstream(tree.at("a/b/c/f" + std::to_string(i)));
    tree.mkdir("z");
    const int before = testing::openDescriptorCount();
    int asks = 0;
    int progressCalls = 0;
    DiskScanner::Options options = withMin(1);
    options.shouldCancel = [&] { return ++asks, true; };
    options.progress = [&](const DiskScanner::Progress&) { ++progressCalls; };
    EXPECT_FALSE(DiskScanner::scan(tree.path(), options));
    // The first yes ends the walk; the callback is not asked again while the folders are being
    // closed.
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(testing::openDescriptorCount(), before);

    // And the finished walk closes everything too.
    options.shouldCancel = {};
    const auto result = DiskScanner::scan(tree.path(), options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->fileCount, 4200);
    // One report on the way and one at the end. It is a lower bound because the system decides how
    // many records a real listing returns at once.
    EXPECT_GE(progressCalls, 2);
    EXPECT_EQ(testing::openDescriptorCount(), before);
}

// Real mounts, made in a private mount namespace of a child process so nothing can outlive the
// test. Skipped where mounting is not allowed.
TEST(DiskScannerOnDisk, RealMountsInsideTheRootAreNeitherEnteredNorCounted) {
    TempTree tree;
    tree.file("plain/data", 40'000);
    tree.file("source/data", 40'000);
    tree.mkdir("bind");
    tree.mkdir("tmpfs");
    // "source" counts once, under its own path. The bind mount shows the same file again, and
    // counting it there would add its size a second time.
    const int64_t expected = allocated(tree.at("plain/data")) + allocated(tree.at("source/data"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child has to leave through _exit on every way out. Otherwise it would go on running the
    // test program and destroy its copy of the tree, which is the parent's folder on disk. A
    // failed expectation would not reach the parent either, so the result travels as the exit
    // code.
    if (pid == 0) {
        // A new namespace alone is not enough: where "/" is a shared mount, mounts made here would
        // still spread to the outside. Marking everything private prevents that.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
        if (::mount(tree.at("source").c_str(), tree.at("bind").c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(77);
        if (::mount("tmpfs", tree.at("tmpfs").c_str(), "tmpfs", 0, "size=4m") != 0) ::_exit(77);
        tree.file("tmpfs/data", 40'000);
        std::vector<std::string> asked;
        DiskScanner::Options options = withMin(1);
        // Never reuses anything and serves as a probe: it records which folders the walk means to
        // enter, and neither mount point may be among them.
        options.reuse = [&](const std::string& path) -> std::optional<Node> {
            asked.push_back(path);
            return std::nullopt;
        };
        const auto result = DiskScanner::scan(tree.path(), options);
        // Sorted because the order of a real listing is up to the file system.
        std::sort(asked.begin(), asked.end());
        const bool ok = result && result->root.size == expected && result->fileCount == 2 &&
                        asked == std::vector<std::string>{tree.at("plain"), tree.at("source")};
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 comes from the steps that prepare the mounts, so it says nothing about the scanner and
    // skips the test. An exit code of 1 means that the scan gave the wrong result.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "mounting is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a bind mount or another file system was entered or counted";
}

// Root reads every folder, so the walk runs in a child that gave up root (or in the test itself
// for an ordinary user).
TEST(DiskScannerOnDisk, UnreadableSubfolderIsLeftOutAndTheWalkGoesOn) {
    TempTree tree;
    tree.file("open/data", 40'000);
    tree.file("locked/data", 40'000);
    tree.file("later/data", 40'000);
    const int64_t each = allocated(tree.at("open/data"));
    // Mode 0755 lets other users list and enter these folders, which the child needs once it is no
    // longer root. The files themselves need no rights, since the scan does not read their
    // contents.
    for (const char* folder : {"", "open", "later"}) ::chmod(tree.at(folder).c_str(), 0755);
    ::chmod(tree.at("locked").c_str(), 0);
    // Gives a plain yes or no so that it can serve both as an expectation in this process and as
    // the exit code of the child. "later" has to be there too, which shows that the walk went on.
    auto walk = [&] {
        const auto result = DiskScanner::scan(tree.path(), withMin(1));
        return result && result->root.size == 2 * each && result->fileCount == 2 && !child(result->root, "locked") &&
               child(result->root, "open") && child(result->root, "later");
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(walk());
        return;
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, because after setuid the process would no longer be allowed to
        // change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
        // access checks with the real user id, which setuid called by root has changed as well, so
        // it answers for the user the walk will run as.
        if (::access(tree.path().c_str(), R_OK | X_OK) != 0) ::_exit(77);  // a private temporary folder
        ::_exit(walk() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop privileges, or the temporary folder is private";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the locked folder was counted, or the walk stopped at it";
}

TEST(DiskScannerOnDisk, ThrottledScanGivesTheSameTree) {
    TempTree tree;
    tree.file("a/x", 30'000);
    tree.file("b/y", 10'000);
    DiskScanner::Options options = withMin(1);
    const auto plain = DiskScanner::scan(tree.path(), options);
    options.throttleIO = true;
    const auto throttled = DiskScanner::scan(tree.path(), options);
    // Both results are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(plain && throttled);
    // Just the trees are compared. How long either scan takes is left open, since that depends on
    // the machine.
    EXPECT_EQ(plain->root, throttled->root);
}

}  // namespace
}  // namespace marrowfen
