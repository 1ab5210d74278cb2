// User folders as the desktop's readers name them, protected against every destructive path
// (deleting, emptying, moving to the Trash) on real trees, also when they are reached or named
// through links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/cleanup.h"
#include "core/deletion_guard.h"
#include "platform/user_dirs.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace marrowfen;
using marrowfen::testing::TempTree;

namespace {

class ProtectedUserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
    }
};

}  // namespace

TEST_F(ProtectedUserFoldersTest, LinesAsTheDesktopReadsThem) {
    struct Row {
        const char* line;
        std::vector<std::string> folders;
    };
    const Row rows[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"", {"/h/me/work/docs"}},
        {"   XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"", {"/h/me/work/docs"}},
        {"\tXDG_DOCUMENTS_DIR = \"$HOME/work/docs\"", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"  # mine", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\t", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\r", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR=\"${HOME}/work/docs\"", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR=\"$HOME/x/../work/docs\"", {"/h/me/x/../work/docs"}},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"", {"/srv/docs/"}},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", {"/h/me/"}},
        {"export XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR=$HOME/work/docs # unquoted", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR='$HOME/work/docs'", {"/h/me/work/docs"}},
        {"XDG_DOCUMENTS_DIR='/srv/docs'", {"/srv/docs"}},
        // GLib takes up to the last quote, the shell up to the first: both are protected.
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\" # \"b\"", {"/h/me/a\" # \"b", "/h/me/a"}},
        {"XDG_DOCUMENTS_DIR=\"$HOME/say \\\"hi\\\"\"", {"/h/me/say \\\"hi\\\"", "/h/me/say \"hi\""}},
        // Not a user folder, or not absolute: nothing.
        {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"", {}},
        {"XDG_DOCUMENTS=\"$HOME/no-dir-suffix\"", {}},
        {"MY_XDG_DOCUMENTS_DIR=\"$HOME/other\"", {}},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"", {}},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed", {}},
        {"XDG_DOCUMENTS_DIR", {}},
        {"", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(Platform::userDirsFolders(row.line, "/h/me"), row.folders) << row.line;
    // C readers end a line at a NUL.
    static constexpr char nul[] = "XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\0\"tail\"";
    const std::string withNul(nul, sizeof nul - 1);
    EXPECT_EQ(Platform::userDirsFolders(withNul, "/h/me"), std::vector<std::string>{"/h/me/work/docs"});
    // A line that is no user folder never stops the ones after it.
    EXPECT_EQ(Platform::userDirsFolders("XDG_A_DIR=\"$HOME/unclosed\nXDG_B_DIR='x\n\xff\xfe\nXDG_C_DIR=\"$HOME/c\"\n", "/h/me"),
              std::vector<std::string>{"/h/me/c"});
}

TEST_F(ProtectedUserFoldersTest, LexicalNormalForm) {
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"/h/me/x/../work/docs", "/h/me/work/docs"},
        {"/h/me//work/./docs/", "/h/me/work/docs"},
        {"/../..", "/"},
        {"/", "/"},
        {"/a/..", "/"},
        {"relative/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, normal] : rows) EXPECT_EQ(Platform::lexicallyNormal(path), normal) << path;
}

namespace {

// One home holding ~/work/docs/letter.odt beside ~/work/notes.txt, with the user folder named
// in some way; `target` is the folder every destructive path is tried on.
struct Case {
    const char* name;
    std::string userDirs;
    // Makes links, returns the home the guard is given (the tree's "home" unless it moves it).
    std::function<std::string(const TempTree&)> arrange;
    // The folder tried, relative to the tree.
    const char* target;
};

std::string plainHome(const TempTree& tree) { return tree.at("home"); }

}  // namespace

TEST_F(ProtectedUserFoldersTest, EveryDestructivePathRefusesAndTheDocumentsSurvive) {
    const auto docsAt = [](const char* form) { return std::string("XDG_DOCUMENTS_DIR=") + form + "\n"; };
    const Case cases[] = {
        {"plain", docsAt("\"$HOME/work/docs\""), plainHome, "home/work"},
        {"leading blanks", "   " + docsAt("\"$HOME/work/docs\""), plainHome, "home/work"},
        {"blanks around =", "XDG_DOCUMENTS_DIR  =  \"$HOME/work/docs\"\n", plainHome, "home/work"},
        {"trailing comment", "XDG_DOCUMENTS_DIR=\"$HOME/work/docs\" # moved\n", plainHome, "home/work"},
        {"trailing tab", "XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\t\n", plainHome, "home/work"},
        {"${HOME}", docsAt("\"${HOME}/work/docs\""), plainHome, "home/work"},
        {"dot-dot", docsAt("\"$HOME/x/../work/docs\""), plainHome, "home/work"},
        {"single quotes", docsAt("'$HOME/work/docs'"), plainHome, "home/work"},
        {"user folder is a link", docsAt("\"$HOME/Docs\""),
         [](const TempTree& tree) {
             tree.symlink(tree.at("home/work/docs"), "home/Docs");
             return tree.at("home");
         },
         "home/work"},
        {"default Documents linked into a synced folder", "",
         [](const TempTree& tree) {
             tree.symlink(tree.at("home/work/docs"), "home/Documents");
             return tree.at("home");
         },
         "home/work"},
        {"home spelled through a linked parent", docsAt("\"$HOME/work/docs\""),
         [](const TempTree& tree) {
             tree.symlink(tree.at("home"), "linked-home");
             return tree.at("linked-home");
         },
         "home/work"},
        {"home spelled through a linked parent, target through the link", docsAt("\"$HOME/work/docs\""),
         [](const TempTree& tree) {
             tree.symlink(tree.at("home"), "linked-home");
             return tree.at("linked-home");
         },
         "linked-home/work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each destructive path on a fresh tree of its own.
        for (const char* way : {"deletePath", "deleteContents", "moveToTrash"}) {
            SCOPED_TRACE(way);
            TempTree tree;
            tree.text("home/work/docs/letter.odt", "dear");
            tree.text("home/work/notes.txt", "n");
            if (!c.userDirs.empty()) tree.text("home/.config/user-dirs.dirs", c.userDirs);
            const std::string home = c.arrange(tree);
            const DeletionGuard guard(home);
            const std::string target = tree.at(c.target);
            const std::string_view w(way);
            if (w == "deletePath") {
                const auto failure = Cleanup::deletePath(target, guard);
                ASSERT_TRUE(failure.has_value());
                EXPECT_EQ(failure->kind, CleanupFailure::Kind::refused) << failure->text;
            } else if (w == "deleteContents") {
                const auto failure = Cleanup::deleteContents(target, guard);
                ASSERT_TRUE(failure.has_value());
                EXPECT_EQ(failure->kind, CleanupFailure::Kind::refused) << failure->text;
                // The folder above the work folder, emptied, is refused at the work folder.
                const auto above = Cleanup::deleteContents(Paths::parent(target), guard);
                ASSERT_TRUE(above.has_value());
                EXPECT_EQ(above->kind, CleanupFailure::Kind::refused) << above->text;
            } else {
                const auto moved = Cleanup::moveToTrash(target, guard);
                EXPECT_TRUE(moved.refusal.has_value());
            }
            EXPECT_TRUE(fs::exists(tree.at("home/work/docs/letter.odt")));
            // The user folder itself is refused too, under each of its names.
            EXPECT_EQ(guard.check(tree.at("home/work/docs"), {.outsideHomeAllowed = true}),
                      DeletionGuard::protectedFolder);
        }
    }
}

// A user folder moved during the session (and user-dirs.dirs updated, as the desktop does) is
// protected at its new place by the guard the next clean-up makes.
TEST_F(ProtectedUserFoldersTest, AFolderMovedDuringTheSessionIsProtectedWhereItIsNow) {
    TempTree tree;
    tree.text("home/work/docs/letter.odt", "dear");
    tree.text("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\n");
    const DeletionGuard atStart(tree.at("home"));
    EXPECT_EQ(atStart.check(tree.at("home/work")), DeletionGuard::holdsProtectedFolder);

    tree.mkdir("home/archive/2026");
    fs::rename(tree.at("home/work/docs"), tree.at("home/archive/2026/docs"));
    tree.text("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/archive/2026/docs\"\n");
    const DeletionGuard now(tree.at("home"));
    EXPECT_TRUE(Cleanup::deletePath(tree.at("home/archive"), now).has_value());
    EXPECT_TRUE(Cleanup::moveToTrash(tree.at("home/archive/2026"), now).refusal.has_value());
    EXPECT_TRUE(fs::exists(tree.at("home/archive/2026/docs/letter.odt")));

    // Re-linked rather than re-written: ~/Documents now points at a new real folder.
    tree.text("home/sync/papers/paper.odt", "p");
    tree.symlink(tree.at("home/sync/papers"), "home/Documents");
    const DeletionGuard relinked(tree.at("home"));
    EXPECT_TRUE(Cleanup::deletePath(tree.at("home/sync"), relinked).has_value());
    EXPECT_TRUE(fs::exists(tree.at("home/sync/papers/paper.odt")));
}

// A file unreadable as user-dirs.dirs (a folder in its place, or garbage) leaves the default
// places protected: the guard never fails open.
TEST_F(ProtectedUserFoldersTest, AnUnreadableFileLeavesTheDefaultsProtected) {
    for (const bool asFolder : {true, false}) {
        TempTree tree;
        tree.text("home/Documents/letter.odt", "dear");
        if (asFolder)
            tree.mkdir("home/.config/user-dirs.dirs");
        else
            tree.text("home/.config/user-dirs.dirs", std::string_view("\xff\xfe\0XDG_\"'\n=\"\"\n", 14));
        const DeletionGuard guard(tree.at("home"));
        EXPECT_EQ(guard.check(tree.at("home/Documents")), DeletionGuard::protectedFolder);
        EXPECT_TRUE(Cleanup::deletePath(tree.at("home/Documents"), guard).has_value());
        EXPECT_TRUE(fs::exists(tree.at("home/Documents/letter.odt")));
    }
}
