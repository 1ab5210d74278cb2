/*
 * Checks who may remove an item: first the bare permission rule on made-up folders and users, then
 * the paths that belong to the trash itself, then both together on real files. The last test
 * builds a tree as root, gives part of it to user 65534 and runs the queries under that identity.
 * A snapshot with invented sizes supplies the suggestions, while the permission answers come from
 * the owners and modes on disk, so the two have to name the same paths.
 */
#include "core/removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

#include "core/suggestions.h"
#include "support/as_nobody.h"
#include "support/node_builder.h"
#include "support/temp_tree.h"
#include "support/xdg_guard.h"

using namespace marrowfen;
using marrowfen::testing::TempTree;
using Removal::Folder;
using Removal::User;

TEST(RemovalTest, PermissionRule) {
    const User me{1000, {1000, 27}};
    struct Row {
        const char* what;
        Folder folder;
        uid_t itemOwner;
        bool may;
    };
    // The folder decides, not the item: removal needs write and search together, so 0655 fails for
    // lack of search and 0555 for lack of write. One class of bits applies, the first that
    // matches: with 0707 and group 27 the user gets the group's 0 and never reaches the open 7.
    // With the sticky bit, the user must also own the item or the folder.
    const Row rows[] = {
        {"own folder", {0755, 1000, 1000}, 1000, true},
        {"own folder, someone else's item", {0755, 1000, 1000}, 0, true},
        {"own folder without search", {0655, 1000, 1000}, 1000, false},
        {"own folder without write", {0555, 1000, 1000}, 1000, false},
        {"another's folder, other bits read-only", {0755, 0, 0}, 1000, false},
        {"another's folder, writable by all", {0777, 0, 0}, 0, true},
        {"another's folder, writable by my group", {0775, 0, 27}, 0, true},
        {"group bits apply before other bits", {0707, 0, 27}, 1000, false},
        {"owner bits apply before group bits", {0170, 1000, 1000}, 1000, false},
        {"sticky, my item", {01777, 0, 0}, 1000, true},
        {"sticky, another's item", {01777, 0, 0}, 0, false},
        {"sticky, my folder", {01755, 1000, 1000}, 0, true},
        {"sticky, writable by my group, another's item", {01775, 0, 27}, 0, false},
    };
    for (const Row& row : rows) EXPECT_EQ(Removal::mayRemove(row.folder, row.itemOwner, me), row.may) << row.what;
    // The superuser may remove anything.
    EXPECT_TRUE(Removal::mayRemove({01500, 5, 5}, 6, User{0, {0}}));
}

TEST(RemovalTest, TrashInternals) {
    const std::string trash = "/home/me/.local/share/Trash";
    const std::pair<const char*, bool> rows[] = {
        {"/home/me/.local/share/Trash", true},
        {"/home/me/.local/share/Trash/", true},
        {"/home/me/.local/share//Trash/files", true},
        {"/home/me/.local/share/Trash/info", true},
        {"/home/me/.local/share/Trash/info/report.pdf.trashinfo", true},
        {"/home/me/.local/share/Trash/files/report.pdf", false},
        {"/home/me/.local/share/Trash/files/old project/src", false},
        {"/home/me/.local/share/Trash/expunged", false},
        {"/home/me/.local/share/Trashcan", false},
        {"/home/me/.local/share", false},
        {"relative/Trash", false},
    };
    for (const auto& [path, internal] : rows) EXPECT_EQ(Removal::isTrashInternal(path, trash), internal) << path;
    // Uid 0 passes the permission rule, so the refusal here comes from the trash check alone. An
    // item inside files is ordinary content and stays removable.
    EXPECT_FALSE(Removal::offered(trash + "/files", trash, User{0, {0}}));
    EXPECT_TRUE(Removal::offered(trash + "/files/report.pdf", trash, User{0, {0}}));
}

// A whole-disk scan as the unprivileged user 65534 sees it: its own home, another user's
// (root's) projects and files, and a sticky shared folder. Only what it may remove is
// offered, in the suggestions and in the rows; the rest is there, without the offer.
TEST(RemovalTest, OffersOverATreeWithAnotherUsersItems) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's files";
    ::testing::XdgGuard xdg;
    TempTree tree;
    // User 65534 must be able to pass through the tree's root to reach anything below it.
    ASSERT_EQ(::chmod(tree.path().c_str(), 0755), 0);
    for (const char* file : {"mine/app/node_modules/a.js", "mine/big.iso", "theirs/app/node_modules/a.js",
                             "theirs/big.iso", "shared/mine.iso", "shared/theirs.iso", "theirs/open/big.iso"})
        tree.text(file, "x");
    const uid_t nobody = 65534;
    // The test runs as root, so whatever is not listed here stays root's. The folder mine has to
    // change hands too, since its owner and mode decide about big.iso.
    for (const char* path : {"mine", "mine/app", "mine/app/node_modules", "mine/app/node_modules/a.js", "mine/big.iso",
                             "shared/mine.iso"})
        ASSERT_EQ(::chown(tree.at(path).c_str(), nobody, nobody), 0) << path;
    ASSERT_EQ(::chmod(tree.at("shared").c_str(), 01777), 0);
    // Without the sticky bit, write access for all is enough, so root's big.iso in here is
    // expected as removable, unlike shared/theirs.iso.
    ASSERT_EQ(::chmod(tree.at("theirs/open").c_str(), 0777), 0);

    using namespace ::testing::nodes;
    constexpr int64_t MB = 1'000'000;
    // The files on disk hold one byte; the sizes that make these folders worth suggesting exist in
    // the snapshot alone.
    const Snapshot snap = snapshot(
        sized(tree.path(),
            {sized("mine", {sized("app", {dir("node_modules", 700 * MB)})}),
             sized("theirs", {sized("app", {dir("node_modules", 1400 * MB)})})}),
        0);

    const auto seen = marrowfen::testing::asNobody([&] {
        std::ostringstream out;
        // The user is read inside the lambda, after the switch of identity; read outside, it would
        // be root and everything would be offered.
        const User user = Removal::currentUser();
        const auto offered = [&](const std::string& path) { return Removal::userMayRemove(path, user); };
        // The minimum applies again after filtering: dropping the 1400 MB folder leaves 700 MB,
        // still above 500 MB, so the suggestion survives with one location.
        for (const Suggestion& s : Suggestions::offerable(Suggestions::find(snap, tree.at("mine"), 500 * MB), offered,
                                                          500 * MB)) {
            out << s.id << ":";
            for (const auto& location : s.locations) out << " " << location.path.substr(tree.path().size());
            out << "\n";
        }
        const std::string trash = tree.at("mine/.local/share/Trash");
        // The file mine/gone.iso was never created, yet 1 is expected for it, because the folder
        // mine would allow the removal.
        for (const char* row : {"mine/big.iso", "mine/app/node_modules", "theirs/big.iso", "theirs/app/node_modules",
                                "shared/mine.iso", "shared/theirs.iso", "theirs/open/big.iso", "mine/gone.iso"})
            out << row << " " << Removal::offered(tree.at(row), trash, user) << "\n";
        return out.str();
    });
    ASSERT_TRUE(seen.has_value()) << "could not become user 65534";
    EXPECT_EQ(*seen,
              "node_modules: /mine/app/node_modules\n"
              "mine/big.iso 1\n"
              "mine/app/node_modules 1\n"
              "theirs/big.iso 0\n"
              "theirs/app/node_modules 0\n"
              "shared/mine.iso 1\n"
              "shared/theirs.iso 0\n"
              "theirs/open/big.iso 1\n"
              "mine/gone.iso 1\n");
    // Without the filter, the other user's folder was the larger suggestion.
    const auto all = Suggestions::find(snap, tree.at("mine"), 500 * MB);
    // Both node_modules folders belong to one suggestion, so the filter above removed a location
    // and not a whole suggestion.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().locations.size(), 2u);
}
