#include "core/cleanup.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "support/as_nobody.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;
using namespace marrowfen;
using marrowfen::testing::TempTree;
using Kind = CleanupFailure::Kind;

namespace marrowfen {
void PrintTo(const CleanupFailure& f, std::ostream* os) {
    *os << "{kind " << static_cast<int>(f.kind) << ", \"" << f.text << "\"" << (f.partial ? ", partial}" : "}");
}
}  // namespace marrowfen

namespace {

class CleanupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) unsetenv(name);
    }
    TempTree tree;
    std::string home = tree.at("home");
    std::string outside = tree.at("outside");
    std::string at(const std::string& relative) const { return home + "/" + relative; }
};

size_t countEntries(const std::string& folder) {
    size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
}

}  // namespace

TEST_F(CleanupTest, DeletesFilesAndWholeTrees) {
    tree.file("home/Downloads/big.iso", 10);
    tree.text("home/Downloads/project/a/b/c.txt", "x");
    tree.symlink(outside, "home/Downloads/project/a/out-link");  // removed as a link
    tree.text("outside/keep", "k");
    const DeletionGuard guard(home);
    EXPECT_EQ(Cleanup::deletePath(at("Downloads/big.iso"), guard), std::nullopt);
    EXPECT_EQ(Cleanup::deletePath(at("Downloads/project"), guard), std::nullopt);
    EXPECT_FALSE(fs::exists(at("Downloads/big.iso")));
    EXPECT_FALSE(fs::exists(at("Downloads/project")));
    EXPECT_TRUE(fs::exists(tree.at("outside/keep")));
    EXPECT_TRUE(fs::exists(at("Downloads")));
}

TEST_F(CleanupTest, RefusalsAndFailures) {
    tree.mkdir("home/Downloads");
    tree.mkdir("home/Documents");
    tree.symlink("/etc", "home/Downloads/link");
    const DeletionGuard guard(home);
    EXPECT_EQ(Cleanup::deletePath(at("Downloads/link"), guard),
              CleanupFailure::refused("~/Downloads/link is a symbolic link"));
    EXPECT_EQ(Cleanup::deletePath(at("Documents"), guard), CleanupFailure::refused("~/Documents is a protected folder"));
    EXPECT_EQ(Cleanup::deletePath(home, guard), CleanupFailure::refused("~ is a protected folder"));
    EXPECT_EQ(Cleanup::deletePath(outside, guard),
              CleanupFailure::refused(outside + " is outside your home folder"));
    EXPECT_EQ(Cleanup::deletePath("relative/path", guard),
              CleanupFailure::refused("relative/path isn't a plain absolute path"));
    // A NUL (from a damaged snapshot) would end the path early, at a protected folder.
    tree.text("home/Documents/keep", "k");
    const std::string nul("\0x", 2);
    EXPECT_EQ(Cleanup::deletePath(at("Documents") + nul, guard),
              CleanupFailure::refused("~/Documents" + nul + " isn't a plain absolute path"));
    EXPECT_EQ(Cleanup::deleteContents(home + nul + "/x", guard)->kind, Kind::refused);
    EXPECT_TRUE(fs::exists(at("Documents/keep")));
    const auto missing = Cleanup::deletePath(at("Downloads/missing"), guard);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, Kind::other);
    EXPECT_FALSE(missing->partial);
    EXPECT_TRUE(fs::is_symlink(at("Downloads/link")));
}

// No link is followed at any level: a link on the way refuses the deletion and nothing goes.
TEST_F(CleanupTest, LinkOnTheWayDeletesNothing) {
    tree.text("outside/b/target/file", "keep");
    tree.text("outside/docs/letter", "keep");
    tree.mkdir("home/Documents");
    tree.symlink(outside, "home/a");
    tree.symlink(outside + "/docs", "home/Documents/shared");
    const DeletionGuard guard(home);
    const auto before = countEntries(outside);
    EXPECT_EQ(Cleanup::deletePath(at("a/b/target"), guard), CleanupFailure::refused("~/a is a symbolic link"));
    EXPECT_EQ(Cleanup::deletePath(at("a/b/target/file"), guard), CleanupFailure::refused("~/a is a symbolic link"));
    EXPECT_EQ(Cleanup::deleteContents(at("a/b"), guard), CleanupFailure::refused("~/a is a symbolic link"));
    EXPECT_EQ(Cleanup::deleteContents(at("a"), guard), CleanupFailure::refused("~/a is a symbolic link"));
    EXPECT_EQ(Cleanup::deleteContents(at("Documents/shared"), guard),
              CleanupFailure::refused("~/Documents/shared is a symbolic link"));
    EXPECT_EQ(countEntries(outside), before);
}

// A middle component swapped for a link while deletions run never reaches outside the target.
TEST_F(CleanupTest, SwappedMiddleComponentDuringDeletion) {
    tree.mkdir("home/a/b");
    for (int i = 0; i < 20; ++i) tree.text("outside/b/target/d" + std::to_string(i) + "/f", "keep");
    const auto before = countEntries(outside);
    const DeletionGuard guard(home);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop) {
            if (rename(at("a").c_str(), at("a-real").c_str()) == 0) {
                (void)!symlink(outside.c_str(), at("a").c_str());
                std::this_thread::yield();
                unlink(at("a").c_str());
                rename(at("a-real").c_str(), at("a").c_str());
            }
            std::this_thread::yield();
        }
    });
    int deleted = 0;
    for (int round = 0; round < 300; ++round) {
        // Build the target in the real folder, wherever it is at the moment.
        for (const char* name : {"a", "a-real"}) {
            std::error_code ec;
            if (fs::is_directory(fs::symlink_status(at(name), ec))) {
                for (int i = 0; i < 20; ++i) {
                    fs::create_directories(at(std::string(name) + "/b/target/d" + std::to_string(i)), ec);
                }
                break;
            }
        }
        if (!Cleanup::deletePath(at("a/b/target"), guard)) ++deleted;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(countEntries(outside), before);
    EXPECT_GT(deleted, 0);  // the deletions did run between swaps
}

TEST_F(CleanupTest, DeleteContents) {
    tree.text("home/.cache/pip/a", "1");
    tree.text("home/.cache/pip/sub/b", "2");
    tree.text("home/.cache/pip/.hidden", "3");
    tree.text("outside/target", "keep");
    tree.symlink(tree.at("outside/target"), "home/.cache/pip/link");
    const DeletionGuard guard(home);
    EXPECT_EQ(Cleanup::deleteContents(at(".cache/pip"), guard), std::nullopt);
    EXPECT_TRUE(fs::is_directory(at(".cache/pip")));
    EXPECT_TRUE(fs::is_empty(at(".cache/pip")));
    EXPECT_TRUE(fs::exists(tree.at("outside/target")));  // the link went, not what it names
    EXPECT_EQ(Cleanup::deleteContents(at(".cache/pip/"), guard), std::nullopt);  // empty: nothing to do

    tree.mkdir("home/Downloads");
    tree.symlink(at(".cache"), "home/Downloads/cache-link");
    EXPECT_EQ(Cleanup::deleteContents(at("Downloads/cache-link"), guard),
              CleanupFailure::refused("~/Downloads/cache-link is a symbolic link"));
    EXPECT_EQ(Cleanup::deleteContents("relative", guard), CleanupFailure::refused("not an absolute path"));
    const auto missing = Cleanup::deleteContents(at("nowhere"), guard);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, Kind::other);
}

TEST_F(CleanupTest, EmptyingTheHomeFolderOrAboveIsRefused) {
    tree.text("home/file", "keep");
    const DeletionGuard guard(home);
    for (const std::string& folder : {home, home + "/", home + "/.", tree.path(), std::string("/"), std::string("/usr")}) {
        const auto failure = Cleanup::deleteContents(folder, guard);
        ASSERT_TRUE(failure) << folder;
        EXPECT_EQ(failure->kind, Kind::refused) << folder;
        EXPECT_FALSE(failure->partial);
    }
    EXPECT_TRUE(fs::exists(at("file")));
    // The Trash's own folders are never emptied away as items: its files/ and info/ are
    // emptied each, and they stay.
    tree.text("home/.local/share/Trash/files/old", "x");
    tree.text("home/.local/share/Trash/info/old.trashinfo", "x");
    const auto whole = Cleanup::deleteContents(at(".local/share/Trash"), guard);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->kind, Kind::refused);
    EXPECT_TRUE(fs::exists(at(".local/share/Trash/files/old")));
    EXPECT_EQ(Cleanup::deleteContents(at(".local/share/Trash/files"), guard), std::nullopt);
    EXPECT_TRUE(fs::is_empty(at(".local/share/Trash/files")));
}

// A refusal part-way tells whether anything had gone before it.
TEST_F(CleanupTest, DeleteContentsStoppingPartWayReportsIt) {
    tree.text("home/.local/aaa", "1");
    tree.text("home/.local/share/keep", "2");  // "share" is protected: the emptying stops there
    tree.text("home/.local/zzz", "3");
    const DeletionGuard guard(home);
    const auto failure = Cleanup::deleteContents(at(".local"), guard);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "~/.local/share is a protected folder");
    const bool someGone = !fs::exists(at(".local/aaa")) || !fs::exists(at(".local/zzz"));
    EXPECT_EQ(failure->partial, someGone);
    EXPECT_TRUE(fs::exists(at(".local/share/keep")));
}

// A user folder configured deep inside what is deleted stays, with everything in it.
TEST_F(CleanupTest, AProtectedFolderBelowTheTargetKeepsItWhole) {
    tree.text("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/projects/work/docs\"\n");
    tree.text("home/projects/work/docs/letter.odt", "keep");
    tree.text("home/projects/work/notes", "keep");
    const DeletionGuard guard(home);
    EXPECT_EQ(Cleanup::deletePath(at("projects"), guard), CleanupFailure::refused("~/projects holds a protected folder"));
    EXPECT_EQ(Cleanup::deletePath(at("projects/work"), guard),
              CleanupFailure::refused("~/projects/work holds a protected folder"));
    EXPECT_EQ(Cleanup::deleteContents(at("projects"), guard),
              CleanupFailure::refused("~/projects/work holds a protected folder"));
    EXPECT_TRUE(fs::exists(at("projects/work/docs/letter.odt")));
    EXPECT_TRUE(fs::exists(at("projects/work/notes")));
    // What lies inside the protected folder may still go.
    EXPECT_EQ(Cleanup::deletePath(at("projects/work/docs/letter.odt"), guard), std::nullopt);
    EXPECT_TRUE(fs::is_directory(at("projects/work/docs")));
}

// Failures of the removal itself, seen by an unprivileged child: partial is true exactly when
// something went before the failure, and the failure names the item that could not go.
TEST_F(CleanupTest, PermissionFailuresReportWhatWentBefore) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges";
    chmod(tree.path().c_str(), 0755);
    // "one/only" belongs to nobody, its parent "one" to root: its inside can go, itself not.
    tree.text("home/one/only/sub/z", "z");
    tree.text("home/two/rootfile", "r");
    for (const char* p : {"home", "home/one/only", "home/one/only/sub", "home/one/only/sub/z"})
        chown(tree.at(p).c_str(), 65534, 65534);
    const auto run = [&](const std::string& folder) {
        return marrowfen::testing::asNobody([&] {
                   const auto failure = Cleanup::deleteContents(folder, DeletionGuard(home));
                   return !failure ? std::string("ok")
                                   : std::to_string(static_cast<int>(failure->kind)) + (failure->partial ? "p" : "-") +
                                         " " + failure->text;
               })
            .value_or("F");
    };
    const std::string denied = std::to_string(static_cast<int>(Kind::needsFullDiskAccess));
    EXPECT_EQ(run(at("one")), denied + "p ~/one/only");
    EXPECT_FALSE(fs::exists(at("one/only/sub")));
    EXPECT_TRUE(fs::exists(at("one/only")));
    EXPECT_EQ(run(at("two")), denied + "- ~/two/rootfile");
    EXPECT_TRUE(fs::exists(at("two/rootfile")));
}

// Folders on the way need only be searchable, as for any path-based removal: a folder the
// user may pass through but not list does not stop the deletion of what lies below it.
TEST_F(CleanupTest, SearchOnlyFolderOnTheWay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges";
    chmod(tree.path().c_str(), 0755);
    tree.text("home/pass/inner/file", "x");
    tree.text("home/pass/inner/sub/deep", "y");
    for (const char* p : {"home", "home/pass/inner", "home/pass/inner/sub", "home/pass/inner/sub/deep"})
        chown(tree.at(p).c_str(), 65534, 65534);
    chmod(at("pass").c_str(), 0711);  // root's, searchable by others, not listable
    const auto outcome = marrowfen::testing::asNobody([&] {
        const DeletionGuard guard(home);
        if (Cleanup::deletePath(at("pass/inner/file"), guard)) return std::string("file refused");
        if (Cleanup::deleteContents(at("pass/inner/sub"), guard)) return std::string("contents refused");
        return std::string("ok");
    });
    ASSERT_TRUE(outcome) << "could not drop privileges";
    EXPECT_EQ(*outcome, "ok");
    EXPECT_FALSE(fs::exists(at("pass/inner/file")));
    EXPECT_TRUE(fs::is_empty(at("pass/inner/sub")));
}

// A file system mounted inside the target (a drive, a bind mount of a folder elsewhere) was
// never entered by the scan, so it was never shown: the deletion stops at it and leaves it
// whole. Mounts are made in a child with a mount namespace of its own.
TEST_F(CleanupTest, MountedFileSystemsInsideTheTargetAreLeftWhole) {
    tree.text("outside/precious", "keep");
    tree.text("home/proj/a", "1");
    tree.mkdir("home/proj/bound");
    tree.mkdir("home/.cache/pip/disk");
    tree.text("home/.cache/pip/zz", "1");
    tree.mkdir("home/drive");
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(outside.c_str(), at("proj/bound").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount("none", at(".cache/pip/disk").c_str(), "tmpfs", 0, nullptr) != 0 ||
            mount("none", at("drive").c_str(), "tmpfs", 0, nullptr) != 0)
            _exit(77);
        tree.text("home/.cache/pip/disk/item", "keep");
        tree.text("home/drive/item", "keep");
        const DeletionGuard guard(home);
        struct Case {
            std::optional<CleanupFailure> failure;
            std::string text;
            std::string kept;
        };
        const Case cases[] = {
            {Cleanup::deletePath(at("proj"), guard), "~/proj/bound is another file system", outside + "/precious"},
            {Cleanup::deleteContents(at(".cache/pip"), guard), "~/.cache/pip/disk is another file system",
             at(".cache/pip/disk/item")},
            {Cleanup::deletePath(at("drive"), guard), "~/drive is another file system", at("drive/item")},
            // Emptying a folder that is itself a mount point empties nothing.
            {Cleanup::deleteContents(at("drive"), guard), "~/drive is another file system", at("drive/item")},
            {Cleanup::deleteContents(at("proj/bound"), guard), "~/proj/bound is another file system",
             outside + "/precious"},
        };
        int code = 0;
        for (const Case& c : cases) {
            ++code;
            if (!c.failure || c.failure->kind != Kind::refused || c.failure->text != c.text || !fs::exists(c.kept))
                _exit(code);
        }
        for (size_t i = 2; i < std::size(cases); ++i)
            if (cases[i].failure->partial) _exit(10);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "case " << WEXITSTATUS(status) << " deleted across a mount or said otherwise";
    EXPECT_TRUE(fs::exists(tree.at("outside/precious")));
}

// An immutable or append-only item (chattr +i, +a) cannot be deleted, not even by its owner or
// root: the failure names that item instead of asking for a permission the user could grant.
TEST_F(CleanupTest, ImmutableOrAppendOnlyItemsAreNamed) {
    tree.text("home/proj/a", "1");
    tree.text("home/proj/locked", "x");
    tree.text("home/logs/kept/entry", "x");
    tree.text("home/pinned", "x");
    struct Flagged {
        std::string path;
        int flag;
    };
    const Flagged flagged[] = {
        {at("proj/locked"), FS_IMMUTABLE_FL}, {at("logs/kept"), FS_APPEND_FL}, {at("pinned"), FS_IMMUTABLE_FL}};
    const auto setFlags = [](const std::string& path, int add) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags = add ? flags | add : flags & ~(FS_IMMUTABLE_FL | FS_APPEND_FL),
                         ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        ::close(fd);
        return ok;
    };
    // The flags go again whatever happens, or the temporary tree could not be removed.
    struct Unflag {
        const Flagged* begin;
        const Flagged* end;
        decltype(setFlags)& set;
        ~Unflag() {
            for (auto* f = begin; f != end; ++f) set(f->path, 0);
        }
    } unflag{std::begin(flagged), std::end(flagged), setFlags};
    for (const Flagged& f : flagged)
        if (!setFlags(f.path, f.flag)) GTEST_SKIP() << "cannot set file attributes here (needs root and ext4 or alike)";

    const DeletionGuard guard(home);
    auto emptied = Cleanup::deleteContents(at("proj"), guard);
    ASSERT_TRUE(emptied);
    EXPECT_EQ(emptied->kind, Kind::unchangeable);
    EXPECT_EQ(emptied->text, "~/proj/locked");
    // An append-only folder keeps its entries: the folder is what cannot be changed.
    EXPECT_EQ(Cleanup::deletePath(at("logs"), guard), CleanupFailure::unchangeable("~/logs/kept"));
    EXPECT_EQ(Cleanup::deletePath(at("pinned"), guard), CleanupFailure::unchangeable("~/pinned"));
    EXPECT_TRUE(fs::exists(at("proj/locked")));
    EXPECT_TRUE(fs::exists(at("logs/kept/entry")));
    EXPECT_TRUE(fs::exists(at("pinned")));
}

// With a home folder of "/" (HOME unset, no password entry) every path would be inside it:
// nothing is deleted at all, whatever the options.
TEST_F(CleanupTest, AHomeOfRootDeletesNothing) {
    tree.text("home/proj/a", "1");
    for (const char* root : {"/", "", "relative"}) {
        SCOPED_TRACE(root);
        const DeletionGuard guard(root);
        EXPECT_FALSE(guard.knowsHome());
        EXPECT_EQ(guard.check(at("proj/a")), DeletionGuard::noHomeFolder);
        EXPECT_EQ(guard.check(at("proj/a"), {.outsideHomeAllowed = true, .linkItself = true}),
                  DeletionGuard::noHomeFolder);
        EXPECT_EQ(Cleanup::deletePath(at("proj/a"), guard),
                  CleanupFailure::refused(at("proj/a") + " can't be deleted without a known home folder"));
        EXPECT_EQ(Cleanup::deleteContents(at("proj"), guard),
                  CleanupFailure::refused(at("proj") + " can't be deleted without a known home folder"));
    }
    EXPECT_TRUE(fs::exists(at("proj/a")));
    EXPECT_TRUE(DeletionGuard(home).knowsHome());
}

TEST(CleanupPermissions, IsPermissionError) {
    EXPECT_TRUE(Cleanup::isPermissionError(EACCES));
    EXPECT_TRUE(Cleanup::isPermissionError(EPERM));
    EXPECT_FALSE(Cleanup::isPermissionError(ENOENT));
    EXPECT_FALSE(Cleanup::isPermissionError(0));
}

TEST(CleanupWorktrees, WorktreeRemoval) {
    const GitWorktree live{"/home/me/wt", 1, "repo", "/home/me/repo", "main", std::nullopt, false};
    const std::vector<std::string> base = {"-c", "core.fsmonitor=false", "-c", "core.hooksPath=/dev/null",
                                           "-C", "/home/me/repo", "worktree", "remove"};
    auto with = [&](std::vector<std::string> tail) {
        auto args = base;
        args.insert(args.end(), tail.begin(), tail.end());
        return Cleanup::WorktreeRemoval{Cleanup::WorktreeRemoval::Git{args}};
    };
    EXPECT_EQ(Cleanup::worktreeRemoval(live, 3), with({"--force", "/home/me/wt"}));
    EXPECT_EQ(Cleanup::worktreeRemoval(live, 0), with({"/home/me/wt"}));
    EXPECT_EQ(Cleanup::worktreeRemoval(live, std::nullopt), with({"/home/me/wt"}));
    GitWorktree orphan = live;
    orphan.isOrphaned = true;
    EXPECT_EQ(Cleanup::worktreeRemoval(orphan, 5),
              (Cleanup::WorktreeRemoval{Cleanup::WorktreeRemoval::DeleteFolder{"/home/me/wt"}}));
    GitWorktree noRepo = live;
    noRepo.repositoryPath.reset();
    EXPECT_EQ(Cleanup::worktreeRemoval(noRepo, 1),
              (Cleanup::WorktreeRemoval{Cleanup::WorktreeRemoval::DeleteFolder{"/home/me/wt"}}));
}

// An item deleted from the Trash's files/ takes its record in info/ with it; the Trash's own
// folders are never deleted, and an item anywhere else leaves the records alone.
TEST_F(CleanupTest, DeletingATrashItemTakesItsRecord) {
    const std::string trash = ".local/share/Trash";
    for (const std::string name : {"report.pdf", "old project"}) {
        tree.text("home/" + trash + "/files/" + name + "/x", "x");
        tree.text("home/" + trash + "/info/" + name + ".trashinfo", "[Trash Info]\n");
    }
    tree.text("home/Downloads/report.pdf", "d");
    const DeletionGuard guard(home);
    EXPECT_EQ(Cleanup::deletePath(at(trash + "/files/report.pdf"), guard), std::nullopt);
    EXPECT_FALSE(fs::exists(at(trash + "/info/report.pdf.trashinfo")));
    EXPECT_TRUE(fs::exists(at(trash + "/info/old project.trashinfo")));
    // Inside an item: the item keeps its record.
    EXPECT_EQ(Cleanup::deletePath(at(trash + "/files/old project/x"), guard), std::nullopt);
    EXPECT_TRUE(fs::exists(at(trash + "/info/old project.trashinfo")));
    tree.text("home/" + trash + "/info/report.pdf.trashinfo", "[Trash Info]\n");
    EXPECT_EQ(Cleanup::deletePath(at("Downloads/report.pdf"), guard), std::nullopt);
    EXPECT_TRUE(fs::exists(at(trash + "/info/report.pdf.trashinfo")));
    for (const char* own : {"", "/files", "/info", "/files/", "//info/."}) {
        const auto failure = Cleanup::deletePath(at(trash + own), guard);
        ASSERT_TRUE(failure) << own;
        EXPECT_EQ(failure->kind, Kind::refused) << own;
    }
    EXPECT_TRUE(fs::exists(at(trash + "/files/old project")));
    EXPECT_TRUE(fs::exists(at(trash + "/info/old project.trashinfo")));
}
