/*
 * Feeds paths to DeletionGuard::check and compares the answer, which is an empty optional for a
 * path that may go and one of the guard's named reasons for a path that is refused. The table test
 * needs no files, because its home folder is just a name. The other tests lay out a temporary home
 * with a user-dirs.dirs file, environment variables or symbolic links, and do so before they
 * construct the guard. Several expectations also fix which reason wins when more than one would
 * fit.
 */
#include "core/deletion_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/paths.h"
#include "support/temp_tree.h"

using namespace marrowfen;
using Options = DeletionGuard::Options;

namespace {

class DeletionGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected paths assume the default places below the home folder, so variables from
        // the developer's session must not move them. This also clears what an earlier test in the
        // same process has set with setenv.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
    }
};

// An empty reason means the path passes. Options default to none, so a row names them just where
// the answer depends on them.
struct Row {
    const char* path;
    std::optional<std::string_view> reason;
    Options options = {};
};

}  // namespace

TEST_F(DeletionGuardTest, Table) {
    const DeletionGuard guard("/home/me");
    const auto ok = std::optional<std::string_view>();
    const auto prot = std::optional(DeletionGuard::protectedFolder);
    const auto plain = std::optional(DeletionGuard::notPlainAbsolute);
    const auto outside = std::optional(DeletionGuard::outsideHome);
    // The form of a path is judged before its place: "/home/me/a/../../me" would resolve to the
    // protected home folder, yet the expected reason is notPlainAbsolute. Empty steps, "." and
    // closing slashes are tidied away instead, so "//home//me" still counts as the home folder.
    const Row rows[] = {
        // the home folder and its places
        {"/home/me", prot},
        {"/home/me/", prot},
        {"/home/me/.local/share/Trash", prot},
        {"/home/me/.cache/SomeApp", ok},
        {"/home/me/.cache", prot},
        {"/home/me/.cache/pip", ok},
        {"/home/me/.config", prot},
        {"/home/me/.local", prot},
        {"/home/me/.local/share", prot},
        {"/home/me/.local/share/app", ok},
        {"/home/me/Videos", prot},
        {"/home/me/Templates", prot},
        {"/home/me/Downloads/file.zip", ok},
        // ways to name a protected folder differently
        {"/home/me//Documents", prot},
        {"/home/me/./Documents", prot},
        {"/home/me/Documents//", prot},
        {"/home/me/Documents/.", prot},
        {"/home/me/.", prot},
        {"//home//me", prot},
        {"/home/me/./", prot},
        // not plain
        {"/home/me/../other", plain},
        {"/home/me/Downloads/..", plain},
        {"/home/me/a/../../me", plain},
        {"Downloads/file.zip", plain},
        {"", plain},
        {"~/Downloads", plain},
        {"/home/me/...", ok},  // a name, not a step up
        // system folders
        {"/", prot},
        {"/opt", prot, {.outsideHomeAllowed = true}},
        {"/usr/local", prot, {.outsideHomeAllowed = true}},
        {"/home", prot, {.outsideHomeAllowed = true}},
        {"/etc", prot, {.outsideHomeAllowed = true}},
        {"/proc", prot, {.outsideHomeAllowed = true}},
        {"/boot", prot, {.outsideHomeAllowed = true}},
        {"/snap", prot, {.outsideHomeAllowed = true}},
        {"/media", prot, {.outsideHomeAllowed = true}},
        // outside the home folder
        {"/home/me2/file", outside},
        {"/opt/homebrew/cache", outside},
        {"/opt/homebrew/cache", ok, {.outsideHomeAllowed = true}},
    };
    // The quotes in the message keep the empty path and closing slashes visible when a row fails.
    for (const Row& row : rows) EXPECT_EQ(guard.check(row.path, row.options), row.reason) << '"' << row.path << '"';
    // The empty home-relative place is the home folder itself.
    EXPECT_EQ(guard.check(Paths::join("/home/me", "")), prot);
}

TEST_F(DeletionGuardTest, ConfiguredPlacesAreProtected) {
    marrowfen::testing::TempTree home;
    // Three forms of value: a folder below $HOME, an absolute path with a closing slash, and $HOME
    // itself. The music folder is asked about later without its slash, so the configured value has
    // to be tidied before it is compared.
    home.text(".config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
              "XDG_MUSIC_DIR=\"/srv/shared/music/\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    setenv("XDG_DATA_HOME", home.at("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", home.at("tmpcache").c_str(), 1);
    const DeletionGuard guard(home.path());
    // "Videos" stays protected although the file names "Filme" for it: a configured place is added
    // to the default one and does not replace it. "data/Trash" follows the moved data home.
    for (const char* place : {"Filme", "data", "data/Trash", "tmpcache", "Videos"})
        EXPECT_EQ(guard.check(home.at(place)), DeletionGuard::protectedFolder) << place;
    // Without the option the answer would be outsideHome, which would hide whether the music
    // folder is known.
    EXPECT_EQ(guard.check("/srv/shared/music", {.outsideHomeAllowed = true}), DeletionGuard::protectedFolder);
    // Protection covers the folder itself, not what lies in it, so a file in the Trash or among
    // the videos can still be deleted.
    EXPECT_EQ(guard.check(home.at("data/Trash/files/x")), std::nullopt);
    EXPECT_EQ(guard.check(home.at("Filme/clip.mkv")), std::nullopt);
}

// Deleting a folder takes everything below it, so one that a protected folder lies inside is
// refused as well; names that only start the same are not inside.
TEST_F(DeletionGuardTest, AFolderHoldingAProtectedOneIsRefused) {
    marrowfen::testing::TempTree home;
    home.text(".config/user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"$HOME/work/docs\"\n"
              "XDG_MUSIC_DIR=\"/srv/shared/music/\"\n");
    // Two levels deep on purpose: "apps" is no protected place of its own, so it can be refused
    // solely for what it holds.
    setenv("XDG_DATA_HOME", home.at("apps/data").c_str(), 1);
    const DeletionGuard guard(home.path());
    const auto holds = std::optional(DeletionGuard::holdsProtectedFolder);
    const auto ok = std::optional<std::string_view>();
    // Paths here are relative to the temporary home. "apps/database" begins with the text of
    // "apps/data", so a comparison that ignores the slash after a folder name would give it the
    // wrong answer.
    const Row rows[] = {
        {"work", holds},
        {"work/", holds},
        {"work//.", holds},
        {"apps", holds},  // the data home, and so the Trash
        {"apps/data", std::optional(DeletionGuard::protectedFolder)},
        {"work/docs/letter.odt", ok},
        {"work/other", ok},
        {"workshop", ok},
        {"work-docs", ok},
        {"apps/database", ok},
    };
    for (const Row& row : rows)
        EXPECT_EQ(guard.check(home.at(row.path), row.options), row.reason) << '"' << row.path << '"';
    EXPECT_EQ(guard.check("/srv/shared", {.outsideHomeAllowed = true}), holds);
    EXPECT_EQ(guard.check("/srv/shared/musical", {.outsideHomeAllowed = true}), ok);
    // Outside the home folder is still the first thing said.
    EXPECT_EQ(guard.check("/srv/shared"), DeletionGuard::outsideHome);
    // The default layout: every folder above a protected one is itself protected.
    const DeletionGuard plain("/home/me");
    for (const std::string& path : plain.protectedPaths()) {
        // Climbs from each protected path towards the home folder. From
        // "/home/me/.local/share/Trash" it checks "/home/me/.local/share" and "/home/me/.local",
        // then stops at "/home/me". The length test also ends the climb for system folders: the
        // parent of "/usr/local" is already shorter than the home path.
        for (std::string above = Paths::parent(path); above.size() > plain.home().size(); above = Paths::parent(above))
            if (above.starts_with(plain.home() + "/")) {
                EXPECT_TRUE(plain.protectedPaths().contains(above)) << above;
            }
    }
}

TEST_F(DeletionGuardTest, SymbolicLinks) {
    marrowfen::testing::TempTree home;
    home.mkdir("Documents");
    home.mkdir("Downloads");
    home.symlink("/etc", "Downloads/link");
    home.symlink(home.at("Documents"), "docs");  // a link inside home to a protected folder
    // As text "hop/something" lies in the home folder, but on disk it would be in /tmp, so a check
    // of the text alone would let it pass.
    home.symlink("/tmp", "hop");
    const DeletionGuard guard(home.path());
    const auto link = std::optional(DeletionGuard::symbolicLink);
    EXPECT_EQ(guard.check(home.at("Downloads/link")), link);
    // The system follows a link when the path ends in a slash or "/.", so these two spellings
    // catch a guard that inspects the path before tidying it.
    EXPECT_EQ(guard.check(home.at("Downloads/link/")), link);
    EXPECT_EQ(guard.check(home.at("Downloads/link/.")), link);
    EXPECT_EQ(guard.check(home.at("docs")), link);
    // Removing a link leaves its target alone, so a link as the last step passes once the caller
    // says that the link is what it means.
    EXPECT_EQ(guard.check(home.at("Downloads/link"), {.linkItself = true}), std::nullopt);
    // A link on the way is refused even when the link itself is meant.
    EXPECT_EQ(guard.check(home.at("hop/something")), link);
    EXPECT_EQ(guard.check(home.at("docs/file"), {.linkItself = true}), link);
    EXPECT_EQ(guard.check(home.at("Downloads/missing")), std::nullopt);  // nothing there: passes
}
