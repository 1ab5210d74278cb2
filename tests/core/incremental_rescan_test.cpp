// Rescans seeded from a previous snapshot, on a real tree with the change journal running: the
// seeded result must equal a fresh full scan of the same tree, node for node.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "core/change_log.h"
#include "core/disk_scanner.h"
#include "core/paths.h"
#include "platform/change_journal.h"
#include "support/temp_tree.h"

namespace marrowfen {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

template <typename Predicate>
bool eventually(Predicate ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Paths of the nodes below the root that differ between two trees, for readable failures.
void differences(const Node& a, const Node& b, const std::string& path, std::vector<std::string>& out) {
    if (a == b) return;
    if (a.size != b.size || a.fileCount != b.fileCount || a.isDirectory != b.isDirectory ||
        a.modified != b.modified || a.isWorktree != b.isWorktree || a.children.size() != b.children.size()) {
        out.push_back(path);
    }
    for (const Node& child : a.children) {
        auto other = std::find_if(b.children.begin(), b.children.end(),
                                  [&](const Node& c) { return c.name == child.name; });
        if (other == b.children.end())
            out.push_back(Paths::join(path, child.name) + " (only in the first)");
        else
            differences(child, *other, Paths::join(path, child.name), out);
    }
}

std::string describe(const Node& a, const Node& b) {
    std::vector<std::string> paths;
    differences(a, b, a.name, paths);
    std::string text;
    for (const auto& path : paths) text += "\n  " + path;
    return text;
}

class IncrementalRescan : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override {
        // A small home folder: files of several sizes so that some fold into their folders.
        tree.file("docs/reports/2023/r1.pdf", 40'000);
        tree.file("docs/reports/2023/r2.pdf", 9'000);
        tree.file("docs/reports/2024/q4/r3.pdf", 30'000);
        tree.file("docs/reports/2024/q4/r4.pdf", 3'000);
        tree.file("docs/notes/n1.txt", 20'000);
        tree.text("docs/notes/n2.txt", "short");
        tree.file("projects/app/src/main.c", 16'000);
        tree.file("projects/app/build/obj/main.o", 64'000);
        tree.file("projects/app/build/obj/util.o", 24'000);
        tree.text("projects/app/.git", "gitdir: /elsewhere");
        tree.file("A/a1.bin", 50'000);
        tree.file("A/inner/a2.bin", 12'000);
        tree.file("B/b1.bin", 70'000);
        tree.file("B/inner/b2.bin", 33'000);
        tree.file("media/big.mov", 200'000);
        tree.file("media/clips/c1.mov", 80'000);
        tree.file("trash/old/x.bin", 45'000);
        tree.file("trash/keep.bin", 5'000);
        tree.mkdir("empty/deeper");
        tree.symlink("media/big.mov", "docs/link-to-big");
    }

    int64_t minNodeSize() const { return GetParam(); }

    std::optional<DiskScanner::Result> scan(DiskScanner::Reuse reuse = {}, std::optional<int64_t> reusedFrom = {}) {
        DiskScanner::Options options;
        options.minNodeSize = minNodeSize();
        options.reuse = std::move(reuse);
        options.reusedFrom = reusedFrom;
        return DiskScanner::scan(tree.path(), options);
    }

    // The first scan, as the scan thread takes it: the identifier before the walk.
    Snapshot firstSnapshot() {
        EXPECT_TRUE(journal.start(tree.path()));
        EXPECT_TRUE(eventually([&] { return ChangeLog::currentEventID(journal) != 0; }));
        const uint64_t id = ChangeLog::currentEventID(journal);
        ::sync();  // allocated sizes settle once delayed allocation is done
        auto result = scan();
        EXPECT_TRUE(result);
        return Snapshot(Date::now(), 0, result->root, result->fileCount, 0, 0, minNodeSize(), id, Date::now());
    }

    struct Seeded {
        std::optional<ChangeLog::Changes> changes;
        Node root;
        std::set<std::string> reused;  // folders handed back by the reuse function
    };

    // A rescan as the scan thread runs it: replay, reuse function from the answer or none.
    Seeded seededScan(const Snapshot& seed, std::function<void(ChangeLog::Changes&)> alter = {}) {
        Seeded seeded;
        ::sync();  // both this scan and the fresh one must see settled allocated sizes
        seeded.changes = ChangeLog::changes(journal, *seed.eventID, tree.path(), 60);
        DiskScanner::Reuse reuse;
        if (seeded.changes) {
            ChangeLog::Changes changes = *seeded.changes;
            if (alter) alter(changes);
            auto inner = ChangeLog::reuser(seed, changes);
            reuse = [inner, &seeded](const std::string& path) {
                auto node = inner(path);
                if (node) seeded.reused.insert(path);
                return node;
            };
        }
        auto result = scan(reuse, ChangeLog::readFrom(seed));
        EXPECT_TRUE(result);
        if (result) seeded.root = result->root;
        return seeded;
    }

    void expectSameAsFresh(const Node& seeded) {
        auto fresh = scan();
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(seeded == fresh->root) << "differs at:" << describe(seeded, fresh->root);
    }

    std::string at(std::string_view relative) const { return tree.at(relative); }

    // Every change of the list but the hard link.
    void changeFolders() {
        tree.file("docs/reports/2024/q4/deep/new.pdf", 26'000);      // a file added deep down
        std::ofstream(at("media/big.mov"), std::ios::app) << std::string(100'000, 'g');  // grown in place
        fs::remove_all(at("trash/old"));                              // a folder deleted
        fs::rename(at("projects/app/build"), at("projects/app/out"));  // a folder renamed
        fs::rename(at("A"), at("A.old"));                             // two folders swapped
        fs::rename(at("B"), at("A"));
        tree.file("fresh/sub/f1.bin", 30'000);                        // a new folder with files
        tree.file("fresh/f2.bin", 15'000);
    }

    void replaceFileByHardLink() {
        fs::remove(at("docs/notes/n1.txt"));
        ASSERT_EQ(link(at("media/clips/c1.mov").c_str(), at("docs/notes/n1.txt").c_str()), 0);
    }

    TempTree tree;
    ChangeJournal journal;
};

TEST_P(IncrementalRescan, EveryKindOfChangeAtOnce) {
    const Snapshot first = firstSnapshot();
    changeFolders();
    replaceFileByHardLink();
    const Seeded seeded = seededScan(first);
    ASSERT_TRUE(seeded.changes);
    expectSameAsFresh(seeded.root);
}

TEST_P(IncrementalRescan, HardLinkInAFolderTooNewToBeWatched) {
    const Snapshot first = firstSnapshot();
    fs::create_directories(at("fresh/deeper"));
    ASSERT_EQ(link(at("media/clips/c1.mov").c_str(), at("fresh/deeper/c1.mov").c_str()), 0);
    const Seeded seeded = seededScan(first);
    ASSERT_TRUE(seeded.changes);
    expectSameAsFresh(seeded.root);
}

TEST_P(IncrementalRescan, UnchangedFoldersComeFromTheSeed) {
    const Snapshot first = firstSnapshot();
    changeFolders();
    const Seeded seeded = seededScan(first);
    ASSERT_TRUE(seeded.changes);
    expectSameAsFresh(seeded.root);

    // Whatever the seed held of the untouched folders was taken, not read.
    for (const char* untouched : {"docs/reports/2023", "media/clips", "projects/app/src"})
        if (first.node(at(untouched))) {
            EXPECT_TRUE(seeded.reused.contains(at(untouched))) << untouched;
        }
    EXPECT_FALSE(seeded.reused.empty());
    for (const std::string& path : seeded.reused) {
        EXPECT_FALSE(Paths::isInside(path, at("A"))) << path;
        EXPECT_FALSE(Paths::isInside(path, at("docs/reports/2024/q4"))) << path;
    }
}

TEST_P(IncrementalRescan, FolderLevelEventsAloneWouldReuseTheOldContentsOfASwappedFolder) {
    const Snapshot first = firstSnapshot();
    changeFolders();
    // What the answer would be if moved-in folders were ordinary folder changes.
    const Seeded seeded = seededScan(first, [](ChangeLog::Changes& changes) {
        changes.directories.insert(changes.trees.begin(), changes.trees.end());
        changes.trees.clear();
    });
    ASSERT_TRUE(seeded.changes);
    EXPECT_TRUE(seeded.changes->trees.contains(at("A")));
    auto fresh = scan();
    ASSERT_TRUE(fresh);
    if (first.node(at("A/inner"))) {
        // The old A's subfolder is taken for the new A's: the tree is wrong.
        EXPECT_TRUE(seeded.reused.contains(at("A/inner")));
        EXPECT_NE(seeded.root, fresh->root);
    }
}

TEST_P(IncrementalRescan, HardLinkChangesTheShareOfFoldersThatGetNoEvent) {
    const Snapshot first = firstSnapshot();
    replaceFileByHardLink();
    const Seeded seeded = seededScan(first);
    ASSERT_TRUE(seeded.changes);
    expectSameAsFresh(seeded.root);

    // Taken for a link older than the seed, media/clips would keep its old share of the file.
    Snapshot later = first;
    later.date = first.date.adding(24 * 3600);
    const Seeded oldLink = seededScan(later);
    auto fresh = scan();
    ASSERT_TRUE(fresh);
    EXPECT_NE(oldLink.root, fresh->root);
}

TEST_P(IncrementalRescan, SecondRescanFromTheFirstRescan) {
    const Snapshot first = firstSnapshot();
    changeFolders();
    const uint64_t secondID = ChangeLog::currentEventID(journal);
    const Seeded second = seededScan(first);
    ASSERT_TRUE(second.changes);
    const Snapshot secondSnapshot(Date::now(), 0, second.root, second.root.fileCount, 0, 0, minNodeSize(), secondID);

    tree.file("fresh/sub/f3.bin", 41'000);
    fs::rename(at("A.old"), at("A.older"));
    const Seeded third = seededScan(secondSnapshot);
    ASSERT_TRUE(third.changes);
    expectSameAsFresh(third.root);
    EXPECT_TRUE(third.changes->trees.contains(at("A.older")));
}

// Each unreliable answer is nothing, and the scan then reads everything.
TEST_P(IncrementalRescan, UnreliableAnswersReadEverything) {
    const Snapshot first = firstSnapshot();
    changeFolders();

    auto expectFullScan = [&](const Snapshot& seed, const char* why) {
        const Seeded seeded = seededScan(seed);
        EXPECT_FALSE(seeded.changes) << why;
        EXPECT_TRUE(seeded.reused.empty()) << why;
        expectSameAsFresh(seeded.root);
    };

    Snapshot zero = first;
    zero.eventID = 0;
    expectFullScan(zero, "identifier 0");

    // A queue overflow after the seed's identifier.
    long long queueLimit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queueLimit;
    journal.holdEventsForTesting(true);
    for (long long i = 0; i < queueLimit + 500; ++i) tree.text("docs/burst" + std::to_string(i), "x");
    journal.holdEventsForTesting(false);
    expectFullScan(first, "overflowed queue");
    EXPECT_GE(journal.stats().overflows, 1u);

    // Another run of the journal: the seed's identifier is of another epoch.
    ASSERT_TRUE(journal.start(tree.path()));
    ASSERT_TRUE(eventually([&] { return ChangeLog::currentEventID(journal) != 0; }));
    Snapshot foreign = first;
    foreign.eventID = *first.eventID;
    expectFullScan(foreign, "identifier of another epoch");

    // A journal that forgot what the replay needs.
    ChangeJournal::Options small;
    small.maxEntries = 2;
    ChangeJournal forgetful(small);
    ASSERT_TRUE(forgetful.start(tree.path()));
    ASSERT_TRUE(eventually([&] { return ChangeLog::currentEventID(forgetful) != 0; }));
    const uint64_t before = ChangeLog::currentEventID(forgetful);
    for (int i = 0; i < 4; ++i) tree.mkdir("more" + std::to_string(i));
    EXPECT_EQ(ChangeLog::changes(forgetful, before, tree.path(), 60), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(MinimumNodeSizes, IncrementalRescan, ::testing::Values(int64_t{1}, int64_t{30'000}),
                         [](const auto& row) { return "min" + std::to_string(row.param); });

}  // namespace
}  // namespace marrowfen
