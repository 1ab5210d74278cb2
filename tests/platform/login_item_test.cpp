/*
 * Registers, reads back and removes a desktop autostart entry inside a temporary config folder. An
 * item is built from a config folder, a program path and optionally an icon name; registerItem()
 * writes the file at path(), enabled() judges the state from that file, and unregisterItem()
 * deletes it. The static quotedExecArgument() and entryText() are also checked directly, where an
 * empty entry text means refusal.
 */
#include "platform/login_item.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "support/as_nobody.h"
#include "support/temp_tree.h"

using marrowfen::Platform::AutostartLoginItem;
using marrowfen::testing::TempTree;
using marrowfen::testing::readText;

namespace {

bool haveValidator() { return std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0; }

}  // namespace

TEST(LoginItem, RegisterWritesAValidEntryWithItsExecQuotedAndUnregisterRemovesIt) {
    TempTree tree;
    const std::string config = tree.at("config home");  // not there yet: register makes it
    const std::string program = tree.at("My Apps/marrowfen");
    AutostartLoginItem item(config, program, "app.example.Marrowfen");

    EXPECT_FALSE(item.enabled());
    ASSERT_TRUE(item.registerItem());
    EXPECT_TRUE(item.enabled());
    const std::string text = readText(item.path());
    EXPECT_NE(text.find("Exec=\"" + program + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=app.example.Marrowfen\n"), std::string::npos) << "the installed icon's name: " << text;
    // The validator is an optional tool; without it the test rests on the text comparisons alone.
    if (haveValidator()) {
        // The config folder's name holds a space, so the shell needs the path in single quotes to
        // see one argument.
        const std::string command = "desktop-file-validate '" + item.path() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << text;
    }

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(item.enabled());
    // Asks the file system directly, since enabled() is also false for a file that is present but
    // switched off or damaged.
    struct stat st {};
    EXPECT_NE(::stat(item.path().c_str(), &st), 0);
    EXPECT_TRUE(item.unregisterItem()) << "removing what is not there is no failure";
}

TEST(LoginItem, ExecArgumentsAreQuotedAsDesktopEntriesRequire) {
    // The expected text passes two layers: quoting puts a backslash before a quote, dollar,
    // backtick or backslash, then the entry file's string escaping doubles each backslash. So the
    // one backslash in /a\b becomes two, then four, while a quote ends up behind two. A percent
    // sign is doubled because a single one starts a field code, and that alone brings no quotes.
    const struct {
        const char* name;
        std::string argument;
        std::string written;
    } rows[] = {
        {"plain", "/usr/bin/marrowfen", "/usr/bin/marrowfen"},
        {"space", "/opt/My Apps/marrowfen", "\"/opt/My Apps/marrowfen\""},
        {"quote and dollar", "/a \"b\" $c", "\"/a \\\\\"b\\\\\" \\\\$c\""},
        {"backslash needs four", "/a\\b", "\"/a\\\\\\\\b\""},
        {"percent doubled", "/a%b", "/a%%b"},
        {"backtick", "/a`b", "\"/a\\\\`b\""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AutostartLoginItem::quotedExecArgument(row.argument), row.written) << row.name;
}

TEST(LoginItem, ProgramPathsThatCannotBeWrittenAreRefused) {
    TempTree tree;
    for (const std::string& icon : {std::string("a\nb"), std::string("bad\xff"), std::string()})
        EXPECT_TRUE(AutostartLoginItem::entryText("/usr/bin/marrowfen", icon).empty()) << "icon " << icon;
    for (const std::string& program : {std::string("relative/marrowfen"), std::string("/a\nb"),
                                      std::string("/bad\xff"), std::string()}) {
        // No round leaves a file behind, so the rounds can share one config folder.
        AutostartLoginItem item(tree.path(), program);
        EXPECT_TRUE(AutostartLoginItem::entryText(program).empty());
        EXPECT_FALSE(item.registerItem());
        EXPECT_FALSE(item.enabled());
    }
}

TEST(LoginItem, EntriesSwitchedOffOrDamagedReadAsNotEnabled) {
    TempTree tree;
    AutostartLoginItem item(tree.path(), "/usr/bin/marrowfen");
    const struct {
        const char* name;
        const char* text;
        bool enabled;
    } rows[] = {
        {"ours", "[Desktop Entry]\nType=Application\nExec=/usr/bin/marrowfen\n", true},
        {"hidden", "[Desktop Entry]\nExec=/usr/bin/marrowfen\nHidden=true\n", false},
        {"hidden false", "[Desktop Entry]\nExec=/usr/bin/marrowfen\nHidden=false\n", true},
        {"gnome switch off", "[Desktop Entry]\nExec=/usr/bin/marrowfen\nX-GNOME-Autostart-enabled=false\n", false},
        {"no exec", "[Desktop Entry]\nType=Application\n", false},
        {"no group", "Exec=/usr/bin/marrowfen\n", false},
        {"not an entry", "\x7f" "ELF binary garbage", false},
        {"hidden in another group", "[Desktop Entry]\nExec=/x\n[Desktop Action a]\nHidden=true\n", true},
    };
    tree.mkdir("autostart");
    for (const auto& row : rows) {
        tree.text("autostart/marrowfen.desktop", row.text);
        // The last row reads as on although its Exec is /x: enabled() wants an Exec key in the
        // main group but does not compare it with the item's program.
        EXPECT_EQ(item.enabled(), row.enabled) << row.name;
    }
}

TEST(LoginItem, AFolderThatCannotBeWrittenFailsAndStaysOff) {
    TempTree tree;
    tree.mkdir("config/autostart");
    ::chmod(tree.at("config").c_str(), 0777);
    ::chmod(tree.at("config/autostart").c_str(), 0555);
    const std::string config = tree.at("config");
    // Root bypasses permission bits, so as root the 0555 folder would not refuse the write.
    const auto outcome = marrowfen::testing::asNobody([&] {
        AutostartLoginItem item(config, "/usr/bin/marrowfen");
        const bool registered = item.registerItem();
        return std::string(registered ? "registered" : "refused") + (item.enabled() ? " on" : " off");
    });
    if (!outcome) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(*outcome, "refused off");
}
