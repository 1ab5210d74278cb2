/*
 * Checks how a snapshot's tree of sized nodes is searched by path and edited in place. Nearly
 * every test starts from the same small sample, so expected sizes and counts can be worked out
 * from its figures. An edit finds its node by path, changes it, then carries the difference in
 * bytes and files up through the parents to the root and to the snapshot's own file count.
 * Siblings stay ordered by size, largest first, and a refused edit leaves the tree as it was.
 */
#include <gtest/gtest.h>

#include "core/snapshot.h"

using namespace marrowfen;

namespace {

Node file(std::string name, int64_t size) { return Node{std::move(name), size, false, {}, {}, 0, false}; }
// The file count is given separately and not derived from the children, because a folder may hold
// files too small to be listed.
Node dir(std::string name, int64_t size, int64_t files, std::vector<Node> children) {
    return Node{std::move(name), size, true, {}, std::move(children), files, false};
}

// root 100 MB: Movies 60 (clip 30, other 25), Docs 30 (a 25), 10 unlisted.
Snapshot sample(std::string root = "/Users/me") {
    // Movies claims 60 MB and 3 files but lists 55 MB in 2 files; the rest stands for unlisted
    // content. The edits must therefore adjust totals by differences, since summing the children
    // would lose those bytes.
    Node movies = dir("Movies", 60'000'000, 3, {file("clip.mov", 30'000'000), file("other.mov", 25'000'000)});
    Node docs = dir("Docs", 30'000'000, 4, {file("a.pdf", 25'000'000)});
    // The two dates differ on purpose: the age in the seed rule counts from the last one, 50, and
    // not from 100. The 20'000'000 is the smallest size the snapshot lists.
    return Snapshot(Date::fromReference(100), 1, dir(std::move(root), 100'000'000, 9, {movies, docs}), 9, 0, 0,
                    20'000'000, 42, Date::fromReference(50));
}

std::vector<std::string> names(const Node& n) {
    std::vector<std::string> out;
    for (const auto& c : n.children) out.push_back(c.name);
    return out;
}

}  // namespace

TEST(SnapshotQueries, PathsNameNodesInsideTheTreeOnly) {
    const Snapshot s = sample();
    // The pointers are compared, so the lookup must return the root node itself and not an equal
    // one.
    for (const char* p : {"/Users/me", "/Users/me/", "/Users/me//"}) EXPECT_EQ(s.node(p), &s.root) << p;
    EXPECT_EQ(s.node("/Users/me//Movies/"), s.node("/Users/me/Movies"));
    ASSERT_NE(s.node("/Users/me/Movies/clip.mov"), nullptr);
    // The path begins with the same text as the root, but the match has to end at a folder
    // boundary.
    EXPECT_EQ(s.node("/Users/meadow"), nullptr);
    EXPECT_EQ(s.node("/System/Volumes/Data/Users/me"), nullptr);
    EXPECT_EQ(s.node("/Users/me/Nope"), nullptr);
}

TEST(SnapshotQueries, RootSlashJoins) {
    Snapshot s = sample("/");
    // A root named "/" already ends in a slash; joining with another one would give "//Movies",
    // and neither lookups nor the paths below would match.
    EXPECT_EQ(s.node("/Movies/clip.mov"), &s.root.children[0].children[0]);
    EXPECT_EQ(s.node("/"), &s.root);
    const auto flat = s.flattened();
    EXPECT_EQ(flat.at("/"), 100'000'000);
    EXPECT_EQ(flat.at("/Movies/clip.mov"), 30'000'000);
    EXPECT_EQ(s.largestFiles(1).at(0).path, "/Movies/clip.mov");
}

TEST(SnapshotQueries, DuplicateNamesTakeTheFirst) {
    Snapshot s = sample();
    s.root.children.push_back(dir("Movies", 20'000'000, 1, {}));
    EXPECT_EQ(s.node("/Users/me/Movies")->size, 60'000'000);
    ASSERT_TRUE(s.remove("/Users/me/Movies"));
    // The first removal took the 60 MB folder, which uncovers the 20 MB one of the same name.
    EXPECT_EQ(s.node("/Users/me/Movies")->size, 20'000'000);
}

TEST(SnapshotQueries, FlattenedAndLargestFiles) {
    Snapshot s = sample();
    const auto flat = s.flattened();
    // Folders and files both count: the root, Movies with two files, and Docs with one make six.
    EXPECT_EQ(flat.size(), 6u);
    EXPECT_EQ(flat.at("/Users/me"), 100'000'000);
    EXPECT_EQ(flat.at("/Users/me/Docs/a.pdf"), 25'000'000);

    EXPECT_TRUE(s.largestFiles(0).empty());
    const auto files = s.largestFiles(10);
    // The limit is an upper bound, and folders are left out although they are larger than the
    // files.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "/Users/me/Movies/clip.mov");
    // Equal sizes keep depth-first order: other.mov (under Movies) before a.pdf (under Docs).
    EXPECT_EQ(files[1].path, "/Users/me/Movies/other.mov");
    EXPECT_EQ(files[2].path, "/Users/me/Docs/a.pdf");
    EXPECT_EQ(files[2].name(), "a.pdf");
}

TEST(SnapshotQueries, SeedRule) {
    const Snapshot s = sample();
    // The age is exactly 259200 here and must be less than that, so one second earlier the
    // snapshot qualifies.
    const Date now = Date::fromReference(50 + 259200);
    EXPECT_FALSE(s.canSeedIncrementalScan("/Users/me", 20'000'000, now, 259200));  // exactly the interval
    EXPECT_TRUE(s.canSeedIncrementalScan("/Users/me", 20'000'000, now.adding(-1), 259200));
    EXPECT_FALSE(s.canSeedIncrementalScan("/Users/you", 20'000'000, now.adding(-1), 259200));
    EXPECT_FALSE(s.canSeedIncrementalScan("/Users/me", 10'000'000, now.adding(-1), 259200));
    // From here on each copy spoils one condition and keeps the rest valid, so a refusal can have
    // no other cause.
    Snapshot noFormat = s;
    noFormat.format.reset();
    EXPECT_FALSE(noFormat.canSeedIncrementalScan("/Users/me", 20'000'000, now.adding(-1), 259200));
    Snapshot empty = s;
    empty.root.fileCount = 0;
    EXPECT_FALSE(empty.canSeedIncrementalScan("/Users/me", 20'000'000, now.adding(-1), 259200));
    Snapshot noEvent = s;
    noEvent.eventID.reset();
    EXPECT_FALSE(noEvent.canSeedIncrementalScan("/Users/me", 20'000'000, now.adding(-1), 259200));
}

TEST(SnapshotEdits, ReplaceBelowMinimumRemovesButKeepsBytes) {
    Snapshot s = sample();
    ASSERT_TRUE(s.replace("/Users/me/Movies/clip.mov", file("whatever", 10'000'000)));
    EXPECT_EQ(names(*s.node("/Users/me/Movies")), std::vector<std::string>{"other.mov"});
    // The difference is 10 - 30 = -20 MB, so Movies goes from 60 to 40 and the root from 100 to
    // 80. The 10 MB stay in both totals as unlisted bytes.
    EXPECT_EQ(s.node("/Users/me/Movies")->size, 40'000'000);
    EXPECT_EQ(s.root.size, 80'000'000);
    // Movies (40) still above Docs (30).
    EXPECT_EQ(names(s.root), (std::vector<std::string>{"Movies", "Docs"}));
}

TEST(SnapshotEdits, ReplaceRenamesResortsAndCountsFiles) {
    Snapshot s = sample();
    ASSERT_TRUE(s.replace("/Users/me/Docs", dir("ignored", 70'000'000, 6, {})));
    // The node keeps the name from the path, not "ignored", and moves ahead of Movies because 70
    // is more than 60.
    EXPECT_EQ(names(s.root), (std::vector<std::string>{"Docs", "Movies"}));
    EXPECT_EQ(s.root.size, 140'000'000);
    // Docs goes from 4 files to 6, so both the root and the snapshot rise from 9 to 11.
    EXPECT_EQ(s.root.fileCount, 11);
    EXPECT_EQ(s.fileCount, 11);

    Snapshot same = sample();
    ASSERT_TRUE(same.replace("/Users/me/Movies", *same.node("/Users/me/Movies")));
    EXPECT_EQ(same.root, sample().root);

    // The root itself cannot be replaced, nor can a path whose parent is absent or one outside the
    // tree.
    EXPECT_FALSE(same.replace("/Users/me", file("x", 1)));
    EXPECT_FALSE(same.replace("/Users/me/Nope/x", file("x", 30'000'000)));
    EXPECT_FALSE(same.replace("/elsewhere", file("x", 30'000'000)));
    EXPECT_EQ(same.root, sample().root);
}

TEST(SnapshotEdits, UpsertInsertsAfterEqualSiblings) {
    Snapshot s = sample();
    // A new node one byte below the minimum is refused outright, without adding its bytes to the
    // parents.
    EXPECT_FALSE(s.upsert("/Users/me/Movies/small", file("small", 19'999'999)));
    EXPECT_FALSE(s.upsert("/Users/me/Missing/x", file("x", 30'000'000)));
    EXPECT_EQ(s.root, sample().root);

    ASSERT_TRUE(s.upsert("/Users/me/Movies/new.mov", file("n", 25'000'000)));
    // The name comes from the path, not from the node's "n". At 25 MB it ties with other.mov and
    // goes behind it.
    EXPECT_EQ(names(*s.node("/Users/me/Movies")), (std::vector<std::string>{"clip.mov", "other.mov", "new.mov"}));
    EXPECT_EQ(s.node("/Users/me/Movies")->size, 85'000'000);
    EXPECT_EQ(s.root.size, 125'000'000);
    // A file node carries no file count of its own.
    EXPECT_EQ(s.fileCount, 9);
    // Upsert of an existing path replaces it.
    ASSERT_TRUE(s.upsert("/Users/me/Docs", dir("Docs", 20'000'000, 2, {})));
    // Docs shrinks from 30 to 20 MB and from 4 files to 2, so the totals go from 125 to 115 MB and
    // from 9 to 7 files.
    EXPECT_EQ(s.root.size, 115'000'000);
    EXPECT_EQ(s.fileCount, 7);
}

TEST(SnapshotEdits, RemoveCountsFilesAndStopsAtZero) {
    Snapshot s = sample();
    ASSERT_TRUE(s.remove("/Users/me/Movies/clip.mov"));
    // A removed file counts as one although its node's own count is zero.
    EXPECT_EQ(s.node("/Users/me/Movies")->fileCount, 2);
    EXPECT_EQ(s.root.fileCount, 8);
    EXPECT_EQ(s.fileCount, 8);
    EXPECT_EQ(s.root.size, 70'000'000);
    EXPECT_EQ(names(s.root), (std::vector<std::string>{"Movies", "Docs"}));  // 30 vs 30: order kept

    ASSERT_TRUE(s.remove("/Users/me/Docs"));
    EXPECT_EQ(s.fileCount, 4);
    EXPECT_FALSE(s.remove("/Users/me"));
    EXPECT_FALSE(s.remove("/Users/me/Docs"));

    Snapshot low = sample();
    low.fileCount = 1;
    low.root.fileCount = 1;
    ASSERT_TRUE(low.remove("/Users/me/Docs"));
    // Taking 4 files from a count of 1 would give -3; the count stops at zero.
    EXPECT_EQ(low.fileCount, 0);
    EXPECT_EQ(low.root.fileCount, 0);
}

TEST(NodeRecord, UnlistedSizeNeverNegative) {
    EXPECT_EQ(dir("a", 10, 0, {file("b", 30)}).unlistedSize(), 0);
    EXPECT_EQ(dir("a", 50, 0, {file("b", 30)}).unlistedSize(), 20);
    // The two children add up to more than 64 bits can hold, so the sum has to saturate before it
    // is subtracted.
    EXPECT_EQ(dir("a", 10, 0, {file("b", INT64_MAX), file("c", INT64_MAX)}).unlistedSize(), 0);
}

TEST(SnapshotEdits, SizesFromADamagedFileClampInsteadOfOverflowing) {
    // A snapshot read from disk may carry any 64-bit sizes; an edit must not wrap them.
    Snapshot s = sample();
    s.root.size = INT64_MAX - 1;
    s.root.children[0].size = INT64_MAX - 1;
    ASSERT_TRUE(s.upsert("/Users/me/Movies/huge", file("huge", INT64_MAX)));
    EXPECT_EQ(s.root.size, INT64_MAX);
    EXPECT_EQ(s.node("/Users/me/Movies")->size, INT64_MAX);

    Snapshot low = sample();
    low.root.size = INT64_MIN + 1;
    low.root.children[1].size = INT64_MIN + 1;
    // Even the difference, INT64_MIN minus 25'000'000, does not fit in 64 bits, so it must be
    // clamped as well as the totals.
    ASSERT_TRUE(low.replace("/Users/me/Docs/a.pdf", file("a.pdf", INT64_MIN)));
    EXPECT_EQ(low.root.size, INT64_MIN);
    ASSERT_TRUE(low.remove("/Users/me/Movies"));
    EXPECT_EQ(low.root.size, INT64_MIN);
}

TEST(SnapshotEdits, RootSlashFindsAndEditsBelowIt) {
    // The whole-disk scope on Linux walks "/", whose name already ends at a folder boundary.
    Node home = dir("home", 60'000'000, 2, {dir("a", 50'000'000, 2, {file("big", 40'000'000)})});
    Snapshot s(Date::fromReference(0), 0, dir("/", 100'000'000, 5, {home}), 5, 0, 0, 20'000'000);
    EXPECT_EQ(s.resolve("/home/a"), "/home/a");
    ASSERT_NE(s.node("/home/a"), nullptr);
    EXPECT_EQ(s.node("//home//a/")->size, 50'000'000);

    ASSERT_TRUE(s.replace("/home/a/big", file("big", 30'000'000)));
    EXPECT_EQ(s.root.size, 90'000'000);
    ASSERT_TRUE(s.upsert("/home/a/new", file("new", 25'000'000)));
    EXPECT_EQ(s.node("/home")->size, 75'000'000);
    ASSERT_TRUE(s.remove("/home/a"));
    // By now the folder a holds 50 - 10 + 25 = 65 MB, and the root goes from 115 to 50. Its 2
    // files leave 3 of the 5.
    EXPECT_EQ(s.root.size, 50'000'000);
    EXPECT_EQ(s.fileCount, 3);
    EXPECT_FALSE(s.remove("/"));
}
