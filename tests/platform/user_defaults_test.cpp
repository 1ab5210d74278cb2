/*
 * Stores typed settings in a JSON file inside a temporary folder and reads them back, both through
 * UserDefaults and by parsing the file itself. A successful set() is on disk when it returns, a
 * getter treats a value of another type as missing, and a file that cannot be read as settings is
 * set aside at the first set(). When set() returns false, the disk lags behind but the value is
 * still held in memory.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/user_defaults.h"
#include "support/temp_tree.h"

using marrowfen::Platform::UserDefaults;
using marrowfen::testing::TempTree;
using marrowfen::testing::entryNames;
using marrowfen::testing::readText;

namespace {

}  // namespace

TEST(UserDefaults, MissingFileReadsEmptyAndCreationWritesNothing) {
    TempTree tree;
    const std::string folder = tree.at("config/Marrowfen");
    {
        // The inner block ends the instance before the folder is checked, so a write made on
        // destruction would show as well.
        UserDefaults d(folder, std::string(UserDefaults::standardFile));
        EXPECT_EQ(d.filePath(), folder + "/settings.json");
        EXPECT_FALSE(d.contains("hasStarted"));
        EXPECT_FALSE(d.boolean("hasStarted"));
        EXPECT_TRUE(d.remove("hasStarted"));
    }
    EXPECT_TRUE(entryNames(tree.at("config")).empty());
}

TEST(UserDefaults, EverySetReachesDiskWithItsType) {
    TempTree tree;
    const std::string folder = tree.at("config/Marrowfen");
    {
        UserDefaults d(folder, "settings");
        ASSERT_TRUE(d.set("flag", true));
        // Written at once, before the instance goes away.
        const auto onDisk = nlohmann::json::parse(readText(d.filePath()));
        EXPECT_EQ(onDisk.at("flag"), true);
        ASSERT_TRUE(d.set("count", int64_t{-7}));
        ASSERT_TRUE(d.set("ratio", 0.25));
        ASSERT_TRUE(d.set("name", std::string("disk")));
        ASSERT_TRUE(d.set("list", std::vector<std::string>{"a", "b"}));
        ASSERT_TRUE(d.set("gone", true));
        ASSERT_TRUE(d.remove("gone"));
    }
    EXPECT_EQ(entryNames(folder), std::set<std::string>{"settings.json"});  // no temporary left behind
    // Instances on one file share state, so the writer has to be gone before this one can show
    // what the file holds.
    UserDefaults again(folder, "settings");
    EXPECT_EQ(again.boolean("flag"), true);
    EXPECT_EQ(again.integer("count"), -7);
    EXPECT_EQ(again.number("ratio"), 0.25);
    EXPECT_EQ(again.number("count"), -7.0);  // integers read as numbers too
    EXPECT_EQ(again.string("name"), "disk");
    EXPECT_EQ(again.stringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(again.contains("gone"));
}

TEST(UserDefaults, WrongTypeReadsAsMissing) {
    TempTree tree;
    // 18446744073709551615 is 2^64 - 1, beyond the int64_t maximum, and must read as missing
    // instead of wrapping to -1. The quoted "12" and "1.5" are not parsed into numbers either.
    tree.text("settings.json", R"({"b": 1, "i": "12", "f": 2.5, "s": 3, "l": ["a", 1], "t": true,
                                    "n": "1.5", "big": 18446744073709551615})");
    UserDefaults d(tree.path(), "settings");
    EXPECT_FALSE(d.boolean("b"));
    EXPECT_FALSE(d.integer("i"));
    EXPECT_FALSE(d.integer("f"));
    EXPECT_FALSE(d.integer("t"));
    EXPECT_FALSE(d.integer("big"));
    EXPECT_FALSE(d.string("s"));
    // One element of the wrong type makes the whole list missing; no shortened list comes back.
    EXPECT_FALSE(d.stringList("l"));
    EXPECT_FALSE(d.stringList("s"));
    EXPECT_FALSE(d.number("n"));
    EXPECT_FALSE(d.number("t"));
    // contains() looks for the key alone, whatever the type of its value.
    EXPECT_TRUE(d.contains("b"));
}

TEST(UserDefaults, UnreadableFileIsKeptAsideNotOverwritten) {
    // The second case is valid JSON, but settings need an object at the top level, so it is
    // handled like a parse failure.
    const std::pair<const char*, const char*> cases[] = {
        {"truncated", R"({"hasStarted": tr)"},
        {"not an object", R"(["hasStarted"])"},
        {"binary", "\x01\x02\xff"},
    };
    for (const auto& [label, contents] : cases) {
        SCOPED_TRACE(label);
        TempTree tree;
        tree.text("settings.json", contents);
        UserDefaults d(tree.path(), "settings");
        EXPECT_FALSE(d.contains("hasStarted"));
        EXPECT_TRUE(d.remove("hasStarted"));  // nothing to remove: the file stays as it is
        EXPECT_EQ(readText(d.filePath()), contents);
        ASSERT_TRUE(d.set("scope", std::string("disk")));
        EXPECT_EQ(readText(d.filePath() + ".unreadable"), contents);
        EXPECT_EQ(nlohmann::json::parse(readText(d.filePath())), nlohmann::json({{"scope", "disk"}}));
    }
}

TEST(UserDefaults, FailedWriteKeepsValueInMemory) {
    TempTree tree;
    // A regular file in the path blocks creating the folder even for root, whom permission bits
    // would not stop.
    tree.text("blocker", "a file where the folder should be");
    UserDefaults d(tree.at("blocker/Marrowfen"), "settings");
    EXPECT_FALSE(d.set("hasStarted", true));
    EXPECT_EQ(d.boolean("hasStarted"), true);
    EXPECT_FALSE(d.remove("absent"));  // the disk is still behind: retried, and still failing
}

TEST(UserDefaults, InstancesOnOneFileShareState) {
    TempTree tree;
    // Both instances exist before the write, so b cannot have picked the value up while being
    // created.
    UserDefaults a(tree.path(), "settings");
    UserDefaults b(tree.path(), "settings");
    UserDefaults other(tree.path(), "other");
    ASSERT_TRUE(a.set("scope", std::string("disk")));
    EXPECT_EQ(b.string("scope"), "disk");
    EXPECT_FALSE(other.contains("scope"));
}

TEST(UserDefaults, InvalidUtf8StringDoesNotBreakTheSave) {
    TempTree tree;
    UserDefaults d(tree.path(), "settings");
    ASSERT_TRUE(d.set("ok", true));
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump() throws on it by default, which
    // would keep the other keys from being saved too. On disk it becomes U+FFFD, the bytes EF BF
    // BD.
    EXPECT_TRUE(d.set("name", std::string("bad\xff")));
    const auto onDisk = nlohmann::json::parse(readText(d.filePath()));
    EXPECT_EQ(onDisk.at("ok"), true);
    EXPECT_EQ(onDisk.at("name"), "bad\xEF\xBF\xBD");
}
