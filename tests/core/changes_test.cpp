/*
 * Checks how growth between two folder snapshots is turned into a ranked list of places. Each test
 * builds a tree before and after, wraps both as snapshots, and compares the outcome of one
 * Changes::growth call with expected entries. The rule under test works downwards from the root: a
 * folder gives way to children that took a large enough share of its growth, otherwise it is
 * reported itself. Folder sizes are mostly given by hand, so a parent's growth need not equal the
 * sum of its children's.
 */
#include <gtest/gtest.h>

#include "core/changes.h"
#include "support/node_builder.h"

using namespace marrowfen;
using testing::nodes::dir;
using testing::nodes::file;
using testing::nodes::sized;
using testing::nodes::snapshot;

namespace marrowfen {
// Must sit in the namespace of Growth, because GoogleTest finds PrintTo by argument-dependent
// lookup; elsewhere a failed comparison would not print these fields.
void PrintTo(const Growth& g, std::ostream* os) {
    *os << "{" << g.path << ", " << g.delta << ", " << g.size << (g.isDirectory ? ", dir" : "") << (g.isNew ? ", new" : "")
        << "}";
}
}  // namespace marrowfen

namespace {

constexpr int64_t MB = 1'000'000;
// Doubles as the default threshold and as a boundary: cases place growth exactly on it and one
// byte below.
constexpr int64_t minimum = 100 * MB;

struct Case {
    const char* name;
    Node from;
    Node to;
    std::vector<Growth> expected;
    // The :: is needed: inside the struct, plain minimum would name this member and initialise it
    // from itself.
    int64_t minimum = ::minimum;
    int limit = 10;
};

// Uses EXPECT, not ASSERT, so one failing case does not keep the rest of its table from running;
// the case name tells them apart.
void run(const Case& c) {
    EXPECT_EQ(Changes::growth(snapshot(c.from), snapshot(c.to), c.minimum, c.limit), c.expected) << c.name;
}

}  // namespace

TEST(Growth, DescentRule) {
    const Node before = dir("/home/me", 1000 * MB, {dir("A", 1000 * MB, {file("old", 900 * MB)})});
    // A grows by 1,000 MB; its new child x takes `x` of that.
    auto after = [](int64_t x) {
        // The sizes of A and the root are fixed by hand, so x changes only the child's share: A
        // grows by 1,000 MB whatever x is.
        return dir("/home/me", 2000 * MB, {dir("A", 2000 * MB, {file("old", 900 * MB), file("x", x)})});
    };
    // Share and minimum are separate tests. In the third case A grows by 150 MB and x takes
    // 99,999,999 bytes, about 67 %, so A gives way; x is then one byte under the minimum and
    // nothing is left. In the shrinking case the root gains 400 MB net, although a alone gains 500
    // MB.
    const Case cases[] = {
        {"a child with exactly 60 % makes the folder give way", before, after(600 * MB),
         {{"/home/me/A/x", 600 * MB, 600 * MB, false, true}}},
        {"one byte less and the folder is reported", before, after(600 * MB - 1),
         {{"/home/me/A", 1000 * MB, 2000 * MB, true, false}}},
        {"gave way to children that are all below the minimum: nothing",
         dir("/home/me", 1000 * MB, {dir("A", 500 * MB)}),
         dir("/home/me", 1150 * MB, {dir("A", 650 * MB, {file("x", 99'999'999), file("y", 30 * MB)})}),
         {}},
        {"every child shrank: the folder holds the growth itself",
         dir("/home/me", 1000 * MB, {dir("A", 900 * MB, {file("x", 400 * MB), file("y", 300 * MB)})}),
         dir("/home/me", 1500 * MB, {dir("A", 1400 * MB, {file("x", 350 * MB), file("y", 250 * MB)})}),
         {{"/home/me/A", 500 * MB, 1400 * MB, true, false}}},
        {"a folder without child nodes is reported", dir("/home/me", 1000 * MB, {dir("A", 100 * MB)}),
         dir("/home/me", 1500 * MB, {dir("A", 600 * MB)}), {{"/home/me/A", 500 * MB, 600 * MB, true, false}}},
        {"a file is reported once it reaches the minimum", dir("/home/me", 1000 * MB, {file("f", 200 * MB)}),
         dir("/home/me", 1000 * MB + minimum, {file("f", 200 * MB + minimum)}),
         {{"/home/me/f", minimum, 300 * MB, false, false}}},
        {"a file one byte short is not", dir("/home/me", 1000 * MB, {file("f", 200 * MB)}),
         dir("/home/me", 1000 * MB + minimum, {file("f", 200 * MB + minimum - 1)}), {}},
        {"the root below the minimum gives nothing, even with a big grower",
         dir("/home/me", 1000 * MB, {file("a", 100 * MB), file("b", 600 * MB)}),
         dir("/home/me", 1000 * MB + minimum - 1, {file("a", 600 * MB), file("b", 100 * MB)}), {}},
        {"shrinking places never appear",
         dir("/home/me", 1000 * MB, {file("a", 300 * MB), file("b", 600 * MB)}),
         dir("/home/me", 1400 * MB, {file("a", 800 * MB), file("b", 500 * MB)}),
         {{"/home/me/a", 500 * MB, 800 * MB, false, false}}},
    };
    for (const auto& c : cases) run(c);
}

TEST(Growth, NewPlaces) {
    const Node before = dir("/home/me", 1000 * MB, {file("old", 900 * MB)});
    // A place missing from the earlier snapshot has its full size as delta and is marked new. Two
    // children of 500 MB each hold only 50 % of New's 1,000 MB, so New stands for both.
    const Case cases[] = {
        {"a new folder with a dominant child gives way to it, new too", before,
         dir("/home/me", 2000 * MB,
             {file("old", 900 * MB), sized("New", {file("big.iso", 700 * MB), file("small", 50 * MB)}, 250 * MB)}),
         {{"/home/me/New/big.iso", 700 * MB, 700 * MB, false, true}}},
        {"a new folder without a dominant child is reported whole", before,
         dir("/home/me", 2000 * MB, {file("old", 900 * MB), sized("New", {file("a", 500 * MB), file("b", 500 * MB)})}),
         {{"/home/me/New", 1000 * MB, 1000 * MB, true, true}}},
        {"a file that was below the baseline's node size counts whole", before,
         dir("/home/me", 1300 * MB, {file("old", 900 * MB), file("grew", 300 * MB)}),
         {{"/home/me/grew", 300 * MB, 300 * MB, false, true}}},
    };
    for (const auto& c : cases) run(c);
}

TEST(Growth, RootsAndPaths) {
    const struct {
        const char* name;
        std::string fromRoot, toRoot;
        std::string expectedPath;  // empty: no entry
    } cases[] = {
        {"home folder", "/home/me", "/home/me", "/home/me/data/blob"},
        {"whole disk", "/", "/", "/data/blob"},
        {"root with trailing slash", "/home/me/", "/home/me/", "/home/me/data/blob"},
        {"home and whole disk are never compared", "/home/me", "/", ""},
        {"same folder spelled with a slash is another root", "/home/me", "/home/me/", ""},
    };
    for (const auto& c : cases) {
        // Root, data and blob each grow by 1,000 MB, so the descent ends at blob and the cases
        // differ only in how roots are matched and paths joined.
        const Node from = dir(c.fromRoot, 1000 * MB, {dir("data", 500 * MB, {file("blob", 400 * MB)})});
        const Node to = dir(c.toRoot, 2000 * MB, {dir("data", 1500 * MB, {file("blob", 1400 * MB)})});
        const auto list = Changes::growth(snapshot(from), snapshot(to), minimum, 10);
        if (c.expectedPath.empty()) {
            EXPECT_TRUE(list.empty()) << c.name;
        } else {
            // Has to be an ASSERT: list[0] below would be read from an empty vector otherwise.
            ASSERT_EQ(list.size(), 1u) << c.name;
            EXPECT_EQ(list[0], (Growth{c.expectedPath, 1000 * MB, 1400 * MB, false, false})) << c.name;
        }
    }
}

TEST(Growth, SameSnapshotGivesNothing) {
    const Node tree = dir("/home/me", 3000 * MB, {dir("A", 2000 * MB, {file("x", 1500 * MB)}), file("b", 900 * MB)});
    EXPECT_TRUE(Changes::growth(snapshot(tree), snapshot(tree), minimum, 10).empty());
    // Even a minimum of one byte lets nothing through, since every delta is zero.
    EXPECT_TRUE(Changes::growth(snapshot(tree), snapshot(tree), 1, 10).empty());
}

TEST(Growth, OrderAndLimit) {
    // Root grows by 1,000 MB; a shrinking folder offsets growers of 600 MB each, so the root
    // gives way to all of them. Ties keep depth-first visiting order, across subtrees too.
    const Node from = dir("/home/me", 4000 * MB,
                          {file("a", 400 * MB), file("b", 300 * MB), dir("D", 100 * MB, {}), file("e", 100 * MB),
                           dir("Shrunk", 3000 * MB)});
    // D grows by 700 MB and d1 takes 600 MB of it, about 86 %, so d1 stands in for D and must land
    // between b and e.
    const Node to = dir("/home/me", 5000 * MB,
                        {file("a", 1000 * MB), file("b", 900 * MB),
                         dir("D", 800 * MB, {file("d1", 600 * MB), file("d2", 50 * MB)}), file("e", 700 * MB),
                         file("f", 700 * MB), dir("Shrunk", 100 * MB)});
    const std::vector<Growth> all = {
        {"/home/me/f", 700 * MB, 700 * MB, false, true},
        {"/home/me/a", 600 * MB, 1000 * MB, false, false},
        {"/home/me/b", 600 * MB, 900 * MB, false, false},
        {"/home/me/D/d1", 600 * MB, 600 * MB, false, true},
        {"/home/me/e", 600 * MB, 700 * MB, false, false},
    };
    // Limit 1 must yield f, the last child visited but the largest grower, so the cut has to come
    // after sorting. Zero and negative limits give an empty list.
    const std::pair<int, size_t> limits[] = {{10, 5}, {5, 5}, {3, 3}, {1, 1}, {0, 0}, {-1, 0}};
    for (const auto& [limit, count] : limits) {
        const auto list = Changes::growth(snapshot(from), snapshot(to), minimum, limit);
        EXPECT_EQ(list, std::vector<Growth>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)))
            << "limit " << limit;
    }
}

TEST(Growth, ExtremeSizesDoNotOverflow) {
    // The true difference is twice the int64_t maximum; a plain subtraction would overflow. The
    // expected delta is held at the maximum instead.
    const int64_t huge = std::numeric_limits<int64_t>::max();
    const Node from = dir("/home/me", -huge, {file("f", -huge)});
    const Node to = dir("/home/me", huge, {file("f", huge)});
    const auto list = Changes::growth(snapshot(from), snapshot(to), minimum, 10);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].delta, huge);
}

TEST(Growth, ManyEqualDeltasKeepVisitingOrder) {
    // Enough ties that an unstable sort would reorder them.
    std::vector<Node> before{dir("Shrunk", 30'000 * MB)};
    // Forty files gain 24,000 MB together and this folder loses 23,400 MB, leaving the root 600 MB
    // up. Each file thus matches the root's whole growth; without the loss each would hold only
    // 2.5 % of it.
    std::vector<Node> after{dir("Shrunk", 30'000 * MB - 39 * 600 * MB)};
    std::vector<Growth> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i);
        const int64_t size = (2000 - i) * MB;  // stored largest first: f0, f1, ...
        before.push_back(file(name, size - 600 * MB));
        after.push_back(file(name, size));
        expected.push_back({"/home/me/" + name, 600 * MB, size, false, false});
    }
    const Node from = sized("/home/me", before);
    const Node to = sized("/home/me", after);
    // Guards the setup: if the root's net growth were different, the comparison below would no
    // longer test ties.
    ASSERT_EQ(to.size - from.size, 600 * MB);
    EXPECT_EQ(Changes::growth(snapshot(from), snapshot(to), minimum, 100), expected);
}
