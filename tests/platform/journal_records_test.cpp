#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/journal_records.h"
#include "platform/watch_tree.h"

using namespace marrowfen;
using Journal::Records;
using Journal::WatchTree;

namespace {

constexpr uint32_t epoch = 7;

std::vector<std::pair<std::string, uint32_t>> replay(const Records& records, uint64_t since, std::string_view scope) {
    std::vector<ChangeEvent> events;
    records.collect(since, scope, events);
    std::vector<std::pair<std::string, uint32_t>> out;
    for (const ChangeEvent& event : events) out.emplace_back(event.path, event.flags);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(JournalRecords, ReplaysWhatChangedSinceAnIdentifierWithinItsScope) {
    Records records(epoch, 1000);
    records.record("/h/old", false);
    const uint64_t since = records.handOut();
    records.record("/h/a", false);
    records.record("/h/a/b", true);
    records.record("/h", true);
    records.markUnwatched("/h/deep/u");
    constexpr uint32_t tree = ChangeFlags::mustScanSubDirs;

    EXPECT_EQ(replay(records, since, "/h"),
              (std::vector<std::pair<std::string, uint32_t>>{{"/h", tree}, {"/h/a", 0}, {"/h/a/b", tree},
                                                            {"/h/deep/u", tree}}));
    // A tree recorded above the scope, or an unwatched folder above it, reads the scope whole.
    EXPECT_EQ(replay(records, since, "/h/a"),
              (std::vector<std::pair<std::string, uint32_t>>{{"/h/a", 0}, {"/h/a", tree}, {"/h/a/b", tree}}));
    EXPECT_EQ(replay(records, since, "/h/deep/u/v"),
              (std::vector<std::pair<std::string, uint32_t>>{{"/h/deep/u/v", tree}, {"/h/deep/u/v", tree}}));
    // Nothing new since the latest identifier but the unwatched folder.
    EXPECT_EQ(replay(records, records.handOut(), "/h"),
              (std::vector<std::pair<std::string, uint32_t>>{{"/h/deep/u", tree}}));
    EXPECT_EQ(records.unreliable(since, "/h", "/h", false), 0u);
}

TEST(JournalRecords, RepeatsBeforeTheNextIdentifierKeepTheirSequence) {
    Records records(epoch, 1000);
    const uint64_t first = records.record("/h/a", false);
    EXPECT_EQ(records.record("/h/a", false), first);
    EXPECT_NE(records.record("/h/a", true), first);  // a tree is a record of its own
    records.handOut();
    EXPECT_GT(records.record("/h/a", false), first);
}

TEST(JournalRecords, WhatMakesAReplayUnreliable) {
    Records records(epoch, 4);
    const uint64_t start = records.handOut();
    EXPECT_EQ(records.unreliable(start, "/h/x", "/h", false), 0u);
    EXPECT_EQ(records.unreliable(start, "/elsewhere", "/h", false), ChangeFlags::rootChanged);
    EXPECT_EQ(records.unreliable(start, "/h", "/h", true), ChangeFlags::rootChanged);
    EXPECT_EQ(records.unreliable((uint64_t{epoch + 1} << 32) | (start & 0xffffffffu), "/h", "/h", false),
              ChangeFlags::eventIdsWrapped);

    // More changed folders than it keeps: the older half is forgotten, and replays from before
    // the cut cannot be answered, while later ones still can.
    for (int i = 0; i < 5; ++i) records.record("/h/f" + std::to_string(i), false);
    EXPECT_LE(records.size(), 4u);
    EXPECT_EQ(records.unreliable(start, "/h", "/h", false), ChangeFlags::userDropped);
    const uint64_t later = records.handOut();
    EXPECT_EQ(records.unreliable(later, "/h", "/h", false), 0u);

    records.noteOverflow();
    EXPECT_EQ(records.unreliable(later, "/h", "/h", false), ChangeFlags::kernelDropped);
    EXPECT_EQ(records.overflows(), 1u);
    EXPECT_EQ(records.unreliable(records.handOut(), "/h", "/h", false), 0u);
}

TEST(JournalRecords, UnwatchedFoldersAreForgottenWithTheTreeTheyLieIn) {
    Records records(epoch, 1000);
    records.markUnwatched("/h/a/x");
    records.markUnwatched("/h/ab");
    EXPECT_TRUE(records.hasUnwatchedBelow("/h/a"));
    records.forgetUnwatchedBelow("/h/a");
    EXPECT_FALSE(records.hasUnwatchedBelow("/h/a"));
    EXPECT_TRUE(records.isUnwatched("/h/ab"));  // a sibling whose name only starts the same
}

TEST(WatchTree, PathsComeFromTheChainOfNames) {
    const Platform::MountIdentity mount{1, 2};
    for (const std::string root : {"/", "/home/a"}) {
        WatchTree tree;
        tree.add(1, WatchTree::noParent, root, mount);
        tree.add(2, 1, "src", mount);
        tree.add(3, 2, "lib", mount);
        const std::string prefix = root == "/" ? "" : root;
        EXPECT_EQ(tree.pathOf(3), prefix + "/src/lib");
        EXPECT_EQ(tree.at(prefix + "/src/lib", root, 1), 3);
        EXPECT_EQ(tree.at(root, root, 1), 1);
        EXPECT_EQ(tree.at("/nowhere/src", root, 1), -1);

        // Moved away: no path until the move's other half hangs it back, under its new name.
        tree.moveAway(2);
        EXPECT_EQ(tree.pathOf(3), std::nullopt);
        EXPECT_TRUE(tree.underMove(3));
        EXPECT_EQ(tree.childNamed(1, "src"), -1);
        tree.find(3)->directorySeq = 9;
        tree.attach(2, 1, "source");
        EXPECT_EQ(tree.pathOf(3), prefix + "/source/lib");
        EXPECT_EQ(tree.childNamed(1, "source"), 2);
        EXPECT_EQ(tree.mountOf(3, {}), mount);

        // The same descriptor met again under a new name leaves its old parent.
        tree.add(4, 1, "other", mount);
        tree.add(2, 4, "again", mount);
        EXPECT_EQ(tree.childNamed(1, "source"), -1);
        EXPECT_EQ(tree.pathOf(3), prefix + "/other/again/lib");

        std::vector<int> removed = tree.remove(4);
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(tree.size(), 1u);
    }
}

TEST(WatchTree, AFolderIsCoveredByANewerTreeRecordOnItOrAbove) {
    WatchTree tree;
    tree.add(1, WatchTree::noParent, "/h", {});
    tree.add(2, 1, "a", {});
    tree.add(3, 2, "b", {});
    uint64_t trees = 1;
    EXPECT_FALSE(tree.covered(*tree.find(3), 5, trees));
    tree.find(1)->treeSeq = 6;  // a tree newer than the identifier handed out
    // Without a tree recorded since the last look, the answer stands (no walk up).
    EXPECT_FALSE(tree.covered(*tree.find(3), 5, trees));
    EXPECT_TRUE(tree.covered(*tree.find(3), 5, ++trees));
    EXPECT_FALSE(tree.covered(*tree.find(3), 6, ++trees));  // handed out since
    tree.clearMirrors();
    EXPECT_FALSE(tree.covered(*tree.find(3), 0, ++trees));
}
