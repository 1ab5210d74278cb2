/*
 * Moves files, folders and links from a temporary home into a Trash folder and checks both halves
 * of the outcome: the item under files/ and its .trashinfo record under info/. moveToTrash()
 * returns a result that tests true on success and carries trashedPath, or an errno value and a
 * message on failure. expectConsistent() compares the two folders after successful moves, while
 * the failure tests check that no record was left over. The last test covers how forHome() picks
 * the folder.
 */
#include "platform/trash.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/temp_tree.h"
#include "support/xdg_guard.h"

namespace fs = std::filesystem;
using marrowfen::Platform::Trash;
using marrowfen::testing::TempTree;
using marrowfen::testing::readText;

namespace {

// Every item in files/ has its info and every info its item.
void expectConsistent(const Trash& trash) {
    std::set<std::string> items, infos;
    for (const auto& e : fs::directory_iterator(trash.filesFolder())) items.insert(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(trash.infoFolder())) {
        const std::string name = e.path().filename().string();
        // In a helper this ASSERT returns from expectConsistent() alone; the calling test goes on.
        ASSERT_TRUE(name.ends_with(".trashinfo")) << name;
        // 10 is the length of ".trashinfo", so "report.pdf.trashinfo" gives "report.pdf".
        infos.insert(name.substr(0, name.size() - 10));
    }
    EXPECT_EQ(items, infos);
}

class TrashTest : public ::testing::Test {
protected:
    TempTree tree;
    std::string home = tree.at("home");
    // Must stay declared after tree, whose at() the initialiser calls: members are built in
    // declaration order.
    Trash trash{tree.at("home/.local/share/Trash"), tree.at("home")};
};

}  // namespace

TEST_F(TrashTest, MovesAnItemWithItsInfo) {
    tree.text("home/Downloads/report 1 ü.pdf", "data");
    const auto result = trash.moveToTrash(tree.at("home/Downloads/report 1 ü.pdf"));
    ASSERT_TRUE(result) << result.message;
    EXPECT_EQ(result.trashedPath, trash.filesFolder() + "/report 1 ü.pdf");
    EXPECT_EQ(readText(result.trashedPath), "data");
    EXPECT_FALSE(fs::exists(tree.at("home/Downloads/report 1 ü.pdf")));
    const std::string info = readText(trash.infoFolder() + "/report 1 ü.pdf.trashinfo");
    const std::regex form("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, form)) << info;
    // Path holds the original location, percent-encoded byte by byte: the space becomes %20 and ü
    // its two UTF-8 bytes %C3%BC, while the slashes stay.
    EXPECT_EQ(match[1].str(), tree.at("home/Downloads/report%201%20%C3%BC.pdf"));
    struct stat st {};
    ASSERT_EQ(stat(trash.folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    expectConsistent(trash);
}

TEST_F(TrashTest, NameCollisionsGetFreeNames) {
    tree.text("home/a/report.pdf", "first");
    tree.text("home/b/report.pdf", "second");
    tree.text("home/c/report.pdf", "third");
    tree.text("home/.local/share/Trash/files/report.3.pdf", "left by another program, without info");
    ASSERT_TRUE(trash.moveToTrash(tree.at("home/a/report.pdf")));
    const auto second = trash.moveToTrash(tree.at("home/b/report.pdf"));
    ASSERT_TRUE(second);
    EXPECT_EQ(fs::path(second.trashedPath).filename(), "report.2.pdf");
    const auto third = trash.moveToTrash(tree.at("home/c/report.pdf"));
    ASSERT_TRUE(third);
    // The first two moves took report.pdf and report.2.pdf, and the stray file holds report.3.pdf.
    // A name must therefore be free in files/ too, not just lack a record in info/.
    EXPECT_EQ(fs::path(third.trashedPath).filename(), "report.4.pdf");  // .3 was taken
    EXPECT_EQ(readText(trash.filesFolder() + "/report.3.pdf"), "left by another program, without info");
    EXPECT_EQ(readText(third.trashedPath), "third");
    // The stray file has no record, so expectConsistent() would fail with it in place.
    fs::remove(trash.filesFolder() + "/report.3.pdf");
    expectConsistent(trash);
}

TEST_F(TrashTest, FoldersAndLinksMoveWhole) {
    tree.text("home/project/src/main.c", "int main;");
    tree.text("outside/target", "keep");
    tree.symlink(tree.at("outside/target"), "home/link");
    ASSERT_TRUE(trash.moveToTrash(tree.at("home/project")));
    ASSERT_TRUE(trash.moveToTrash(tree.at("home/link")));
    EXPECT_EQ(readText(trash.filesFolder() + "/project/src/main.c"), "int main;");
    // is_symlink() does not follow the link, so this shows that the link itself moved and not a
    // copy of its target.
    EXPECT_TRUE(fs::is_symlink(trash.filesFolder() + "/link"));
    EXPECT_EQ(readText(tree.at("outside/target")), "keep");
    expectConsistent(trash);
}

TEST_F(TrashTest, FailuresLeaveNoInfoBehind) {
    tree.text("outside/secret", "keep");
    tree.mkdir("home");
    tree.symlink(tree.at("outside"), "home/hop");
    const auto missing = trash.moveToTrash(tree.at("home/missing"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.error, ENOENT);
    const auto viaLink = trash.moveToTrash(tree.at("home/hop/secret"));
    EXPECT_FALSE(viaLink);
    // A link may be moved when it is the item itself, but one among the folders leading to the
    // item is refused, and the message names that link instead of the item.
    EXPECT_EQ(viaLink.error, ELOOP);
    EXPECT_EQ(viaLink.message, tree.at("home/hop") + " is a symbolic link");
    EXPECT_TRUE(fs::exists(tree.at("outside/secret")));
    EXPECT_FALSE(trash.moveToTrash("relative/path"));
    EXPECT_FALSE(trash.moveToTrash(tree.at("home/../outside/secret")));
    // The system would end the path at a NUL and move the folder before it.
    EXPECT_EQ(trash.moveToTrash(tree.at("outside/secret") + std::string("\0x", 2)).error, EINVAL);
    // Had the path been cut at the NUL, it would have named this very file, so its presence shows
    // that nothing was moved.
    EXPECT_TRUE(fs::exists(tree.at("outside/secret")));
    // The rename itself fails (a folder into its own Trash): the info written first goes again.
    const auto intoItself = trash.moveToTrash(tree.at("home/.local"));
    EXPECT_FALSE(intoItself);
    EXPECT_EQ(intoItself.error, EINVAL);
    // is_empty() throws on a missing folder, so these checks also need both folders to exist by
    // now.
    EXPECT_TRUE(fs::is_empty(trash.infoFolder()));
    EXPECT_TRUE(fs::is_empty(trash.filesFolder()));
}

TEST_F(TrashTest, ItemOnAnotherFileSystemIsRefused) {
    // Within one file system a plain rename would succeed, so the test needs two different device
    // numbers.
    struct stat a {}, b {};
    if (stat("/dev/shm", &b) != 0 || stat(tree.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    // This file lies outside the temporary tree, so the test removes it by hand; the process id
    // keeps parallel runs apart.
    const std::string item = "/dev/shm/marrowfen-trash-test-" + std::to_string(getpid());
    std::ofstream(item) << "x";
    const auto result = trash.moveToTrash(item);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, EXDEV);
    EXPECT_TRUE(fs::exists(item));
    fs::remove(item);
    EXPECT_TRUE(fs::is_empty(trash.infoFolder()));
}

TEST_F(TrashTest, LongNamesStillFitWithTheirInfo) {
    // The name has 250 + 4 = 254 bytes, within the usual limit of 255, but ".trashinfo" would
    // bring its record to 264. The stored name therefore has to shrink to 245 bytes or less, and
    // the second one must still end in ".2.txt" after the cut.
    const std::string name = std::string(250, 'n') + ".txt";
    tree.text("home/first/" + name, "1");
    tree.text("home/second/" + name, "2");
    const auto first = trash.moveToTrash(tree.at("home/first/" + name));
    const auto second = trash.moveToTrash(tree.at("home/second/" + name));
    ASSERT_TRUE(first) << first.message;
    ASSERT_TRUE(second) << second.message;
    EXPECT_NE(first.trashedPath, second.trashedPath);
    EXPECT_TRUE(fs::path(second.trashedPath).filename().string().ends_with(".2.txt"));
    expectConsistent(trash);
}

TEST(TrashLocation, FollowsTheLocationTable) {
    // Moving and emptying must agree on one folder: XDG_DATA_HOME counts only inside home.
    ::testing::XdgGuard xdg;
    // forHome() follows the environment as it is at the call, so the changes below take effect at
    // once.
    EXPECT_EQ(Trash::forHome("/home/me").folder(), "/home/me/.local/share/Trash");
    ::testing::XdgGuard::set("XDG_DATA_HOME", "/home/me/data");
    EXPECT_EQ(Trash::forHome("/home/me").folder(), "/home/me/data/Trash");
    ::testing::XdgGuard::set("XDG_DATA_HOME", "/srv/elsewhere");
    EXPECT_EQ(Trash::forHome("/home/me").folder(), "/home/me/.local/share/Trash");
}
