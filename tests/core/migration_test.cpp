#include "core/migration.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/as_nobody.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace marrowfen;
using Platform::UserDefaults;

namespace {

class MigrationTest : public ::testing::Test {
protected:
    marrowfen::testing::TempTree tree;
    std::string config = tree.at("config");
    std::string support = tree.at("share");
    UserDefaults current{config, std::string(UserDefaults::standardFile)};
    UserDefaults former{config, std::string(UserDefaults::formerFile)};
};

}  // namespace

TEST_F(MigrationTest, CopiesEverySettingOfAnyType) {
    former.set("warningThresholdGB", int64_t{35});
    former.set("scope", std::string("disk"));
    former.set("scanIntervalHours", 2.5);
    former.set("showFreeSpaceInMenuBar", false);
    former.set("presence", std::string("dock"));
    former.set("hasStarted", true);
    former.set("unrelated", std::string("stays behind"));
    const auto result = Migration::fromLoftmere(current, &former, support);
    EXPECT_EQ(result, (Migration::Result{true, false, std::nullopt}));
    EXPECT_EQ(current.integer("warningThresholdGB"), 35);
    EXPECT_EQ(current.string("scope"), "disk");
    EXPECT_EQ(current.number("scanIntervalHours"), 2.5);
    EXPECT_EQ(current.boolean("showFreeSpaceInMenuBar"), false);
    EXPECT_EQ(current.string("presence"), "dock");
    EXPECT_EQ(current.boolean("hasStarted"), true);
    EXPECT_FALSE(current.contains("unrelated"));
    // Written through: a fresh store over the same file sees the values; a second run does nothing.
    UserDefaults reread{config, std::string(UserDefaults::standardFile)};
    EXPECT_EQ(reread.string("scope"), "disk");
    EXPECT_EQ(Migration::fromLoftmere(reread, &former, support), Migration::Result{});
}

TEST_F(MigrationTest, SettingsRules) {
    {  // current settings already started (even false): never overwritten
        current.set("hasStarted", false);
        current.set("scope", std::string("home"));
        former.set("hasStarted", true);
        former.set("scope", std::string("disk"));
        EXPECT_FALSE(Migration::fromLoftmere(current, &former, support).copiedSettings);
        EXPECT_EQ(current.string("scope"), "home");
        EXPECT_EQ(current.boolean("hasStarted"), false);
    }
    current.remove("hasStarted");
    current.remove("scope");
    {  // former "hasStarted" false still counts; only its two keys are copied
        former.set("hasStarted", false);
        current.set("presence", std::string("menuBar"));
        EXPECT_TRUE(Migration::fromLoftmere(current, &former, support).copiedSettings);
        EXPECT_EQ(current.boolean("hasStarted"), false);
        EXPECT_EQ(current.string("scope"), "disk");
        EXPECT_EQ(current.string("presence"), "menuBar");  // nothing removed or reset
        EXPECT_FALSE(current.contains("warningThresholdGB"));
    }
    UserDefaults neverUsed{config, "never-used"};
    UserDefaults fresh{tree.at("other"), std::string(UserDefaults::standardFile)};
    neverUsed.set("scope", std::string("disk"));  // settings but no "hasStarted": not a used product
    EXPECT_FALSE(Migration::fromLoftmere(fresh, &neverUsed, support).copiedSettings);
    EXPECT_FALSE(fresh.contains("scope"));
}

TEST_F(MigrationTest, MovesTheHistoryFolder) {
    tree.text("share/Loftmere/Snapshots/1700000000.json", "{}");
    tree.text("share/Loftmere/Snapshots/1700086400.json", "{}");
    const auto result = Migration::fromLoftmere(current, nullptr, support);  // no former store
    EXPECT_EQ(result, (Migration::Result{false, true, std::nullopt}));
    EXPECT_FALSE(fs::exists(support + "/Loftmere"));
    EXPECT_TRUE(fs::exists(support + "/Marrowfen/Snapshots/1700000000.json"));
    EXPECT_TRUE(fs::exists(support + "/Marrowfen/Snapshots/1700086400.json"));
    EXPECT_EQ(Migration::fromLoftmere(current, nullptr, support), Migration::Result{});
}

TEST_F(MigrationTest, ThingsThatBlockOrSkipTheMove) {
    // An existing current folder blocks the move, without an error; the former stays.
    tree.text("share/Loftmere/Snapshots/a.json", "{}");
    tree.text("share/Marrowfen/Snapshots/b.json", "{}");
    EXPECT_EQ(Migration::fromLoftmere(current, nullptr, support), Migration::Result{});
    EXPECT_TRUE(fs::exists(support + "/Loftmere/Snapshots/a.json"));
    EXPECT_FALSE(fs::exists(support + "/Marrowfen/Snapshots/a.json"));

    // So does a dangling link at the new path.
    fs::remove_all(support + "/Marrowfen");
    fs::create_symlink(support + "/nowhere", support + "/Marrowfen");
    EXPECT_EQ(Migration::fromLoftmere(current, nullptr, support), Migration::Result{});
    EXPECT_TRUE(fs::exists(support + "/Loftmere"));
    fs::remove(support + "/Marrowfen");

    // A plain file at the former path is not history: it is not moved.
    fs::remove_all(support + "/Loftmere");
    tree.text("share/Loftmere", "not a folder");
    EXPECT_EQ(Migration::fromLoftmere(current, nullptr, support), Migration::Result{});
    EXPECT_TRUE(fs::is_regular_file(support + "/Loftmere"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(support + "/Marrowfen")));

    // No support folder at all: nothing happens.
    EXPECT_EQ(Migration::fromLoftmere(current, nullptr, tree.at("missing")), Migration::Result{});
}

// Run by an unprivileged user who may not write the support folder: the move fails, the
// failure is reported, and the settings step happens all the same.
TEST_F(MigrationTest, FailedMoveIsReportedAndSettingsStillCopied) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges";
    former.set("hasStarted", true);
    former.set("scope", std::string("disk"));
    tree.text("share/Loftmere/Snapshots/a.json", "{}");
    chmod(tree.path().c_str(), 0755);
    chmod(config.c_str(), 0755);
    chmod((config + "/" + std::string(UserDefaults::formerFile) + ".json").c_str(), 0644);
    const auto answer = marrowfen::testing::asNobody([&] {
        UserDefaults mine{config, std::string(UserDefaults::standardFile)};
        UserDefaults theirs{config, std::string(UserDefaults::formerFile)};
        const auto r = Migration::fromLoftmere(mine, &theirs, support);
        return std::string(r.copiedSettings ? "c" : "-") + (r.movedHistory ? "m" : "-") + "|" +
               r.error.value_or("<none>") + "|" + mine.string("scope").value_or("<none>");
    });
    EXPECT_EQ(answer.value_or("F"), "c-|Couldn't move scan history: Permission denied|disk");
    EXPECT_TRUE(fs::exists(support + "/Loftmere/Snapshots/a.json"));
    EXPECT_FALSE(fs::exists(support + "/Marrowfen"));
}
