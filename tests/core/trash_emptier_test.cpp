/*
 * Builds a Trash in a temporary home, empties it and checks what is left on disk. The fixture
 * writes each item together with its record, and a guard made from the home path goes into every
 * call. An empty optional means success, otherwise the failure tells its kind. When emptying is
 * refused or stops early, items and records must still match.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/trash_emptier.h"
#include "support/temp_tree.h"

using namespace marrowfen;
namespace fs = std::filesystem;

namespace {

// A set, because directory iteration has no fixed order. A missing folder throws, so a call that
// returns also shows that the folder still exists.
std::set<std::string> names(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
    return out;
}

// A freedesktop Trash under a temporary home: items in files/, their records in info/.
struct TrashFixture {
    // Must stay the first member: trash and guard are initialised from it in declaration order.
    marrowfen::testing::TempTree home;
    std::string trash = home.at(".local/share/Trash");
    DeletionGuard guard{home.path()};

    // A folder item holds a file two levels down, so removing it takes a recursive delete.
    void trashed(const std::string& name, bool folder = false) const {
        if (folder) {
            home.file(".local/share/Trash/files/" + name + "/inner/data.bin", 4096);
        } else {
            home.file(".local/share/Trash/files/" + name, 4096);
        }
        home.text(".local/share/Trash/info/" + name + ".trashinfo",
                  "[Trash Info]\nPath=/tmp/" + name + "\nDeletionDate=2026-01-01T10:00:00\n");
    }
};

}  // namespace

TEST(TrashEmptier, ClearsFilesAndInfoAndKeepsTheFolders) {
    TrashFixture fx;
    fx.trashed("report.pdf");
    fx.trashed("old project", true);
    fx.trashed(".hidden");
    fx.home.symlink("/etc/hostname", ".local/share/Trash/files/link");
    fx.home.text(".local/share/Trash/info/link.trashinfo", "[Trash Info]\nPath=/tmp/link\n");

    EXPECT_EQ(TrashEmptier::empty(fx.trash, fx.guard), std::nullopt);
    EXPECT_TRUE(names(fx.trash + "/files").empty());
    EXPECT_TRUE(names(fx.trash + "/info").empty());
    EXPECT_TRUE(fs::exists("/etc/hostname")) << "a link goes as a link";
}

// Covers no Trash at all, then files/ without info/.
TEST(TrashEmptier, MissingTrashHasNothingToEmpty) {
    TrashFixture fx;
    EXPECT_EQ(TrashEmptier::empty(fx.trash, fx.guard), std::nullopt);
    fx.home.mkdir(".local/share/Trash/files");
    EXPECT_EQ(TrashEmptier::empty(fx.trash, fx.guard), std::nullopt);
}

TEST(TrashEmptier, RefusesAFilesFolderThatIsALinkAndDeletesNothing) {
    TrashFixture fx;
    fx.home.file("elsewhere/keep.txt", 10);
    fx.home.mkdir(".local/share/Trash/info");
    // This record shows whether anything was deleted before the refusal.
    fx.home.text(".local/share/Trash/info/keep.txt.trashinfo", "[Trash Info]\n");
    fx.home.symlink(fx.home.at("elsewhere"), ".local/share/Trash/files");

    const auto failure = TrashEmptier::empty(fx.trash, fx.guard);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, CleanupFailure::Kind::refused);
    EXPECT_FALSE(failure->partial);
    EXPECT_TRUE(fs::exists(fx.home.at("elsewhere/keep.txt")));
    EXPECT_EQ(names(fx.trash + "/info"), std::set<std::string>{"keep.txt.trashinfo"});
}

TEST(TrashEmptier, StoppedPartWayLeavesNoRecordWithoutItsItem) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied, since the pointer from getenv may not survive the changes to the environment.
    const std::optional<std::string> savedConfig = config ? std::optional<std::string>(config) : std::nullopt;
    unsetenv("XDG_CONFIG_HOME");

    TrashFixture fx;
    // Even numbers become folders and odd ones plain files, so the stop can fall among both sorts.
    for (int i = 0; i < 12; ++i) fx.trashed("item" + std::to_string(i), i % 2 == 0);
    fx.trashed("templates", true);
    // A user folder configured inside the Trash is protected: emptying stops at it.
    fx.home.text(".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/.local/share/Trash/files/templates\"\n");
    // Made after user-dirs.dirs is written; fx.guard was built before that file existed.
    const DeletionGuard guard(fx.home.path());

    const auto failure = TrashEmptier::empty(fx.trash, guard);
    // Restored before the first ASSERT, which would leave the test and keep the variable unset for
    // later ones.
    if (savedConfig) setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, CleanupFailure::Kind::refused);
    EXPECT_TRUE(failure->text.ends_with("templates is a protected folder")) << failure->text;

    const auto items = names(fx.trash + "/files");
    EXPECT_TRUE(items.contains("templates"));
    for (const auto& record : names(fx.trash + "/info")) {
        // Cuts the 10 characters of the suffix: "item3.trashinfo" becomes "item3".
        const std::string item = record.substr(0, record.size() - std::string(".trashinfo").size());
        EXPECT_TRUE(items.contains(item)) << record << " outlived its item";
    }
    // The other direction: an item that is still there has kept its record.
    for (const auto& item : items) EXPECT_TRUE(fs::exists(fx.trash + "/info/" + item + ".trashinfo")) << item;
}
