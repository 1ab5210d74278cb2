/*
 * Checks how linked git worktrees are recognised, described and listed, mostly against real
 * repositories that git builds in a temporary folder. A typical test lets the fixture make a
 * repository and a worktree, changes link files, dates, modes or whole folders on disk, and then
 * compares what the inspector reports. Three outcomes matter throughout: a live worktree, an
 * orphaned one, and no answer when the folder is not a worktree or the facts cannot be
 * established. The parsers are tested on plain text, and the tree walk on hand-built nodes. Checks
 * that need lower privileges or private mounts run in a child process, which passes its verdict
 * back as text or an exit code.
 */
#include "core/git_worktrees.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <spawn.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/cleanup.h"
#include "core/paths.h"
#include "support/as_nobody.h"
#include "support/temp_tree.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace marrowfen;
using marrowfen::testing::TempTree;

namespace {

// Runs /usr/bin/git with HOME in the temporary tree and no system or user configuration.
std::string git(const std::string& home, std::vector<std::string> args) {
    // The -c options have to stand before the subcommand. The identity is needed because commits
    // are made with no user configuration, and protocol.file.allow lets "submodule add" clone from
    // a local path, which git otherwise refuses.
    std::vector<std::string> full = {"/usr/bin/git", "-c", "user.name=Test", "-c", "user.email=test@example.invalid",
                                     "-c", "init.defaultBranch=main", "-c", "protocol.file.allow=always"};
    full.insert(full.end(), args.begin(), args.end());
    // These pointers refer to the strings in "full", so that vector must not grow or change from
    // here until the spawn. The same holds for "envp" and "env".
    std::vector<char*> argv;
    for (auto& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"HOME=" + home, "PATH=/usr/bin:/bin", "GIT_CONFIG_NOSYSTEM=1", "LC_ALL=C"};
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return "<pipe>";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is captured; error output is dropped so that git's messages never mix
    // with a returned value such as a commit id.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading. While it stays open,
    // read() never reports end of file and the loop below would hang.
    close(out[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // Waiting comes after the output is drained: a child blocked on a full pipe would never exit.
    // When the spawn failed there is no child to wait for.
    if (rc == 0) waitpid(pid, &status, 0);
    // A status left at 0 looks like a clean exit, so rc has to be tested as well. EXPECT is used
    // because the ASSERT macros cannot return from a function that yields a string.
    EXPECT_TRUE(rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "git " << args.front() << " " << args.back();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Replaces the whole file. The temporary stream is destroyed at the end of the statement, so the
// text is flushed and closed before the caller goes on to run git or inspect the folder.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

// Sets access and modification time to a whole second, so that a date read back can be compared
// exactly with Date::fromUnix. A failed ASSERT here leaves only this helper, not the calling test.
void setMtime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A repository "repo" with one commit, and linked worktrees made by git itself.
struct Repositories {
    // Members are initialised in the order they are declared: "t" reads "tree" and "repo" reads
    // "t", so this order must be kept.
    TempTree tree;
    std::string t = tree.path();
    std::string repo = t + "/repo";
    std::string head;

    Repositories() {
        chmod(t.c_str(), 0755);  // lets the unprivileged child below reach the worktrees
        git(t, {"init", "-q", repo});
        write(repo + "/README", "hello\n");
        git(t, {"-C", repo, "add", "README"});
        git(t, {"-C", repo, "commit", "-q", "-m", "first"});
        head = git(t, {"-C", repo, "rev-parse", "HEAD"});
    }
    // The options go before the path, so add("wt", {"-b", "b"}) runs "git -C repo worktree add -q
    // -b b <t>/wt". Git names the admin folder after the last part of the path, here
    // repo/.git/worktrees/wt, and the tests rely on that when they edit or delete it. The
    // constructor's commit gives the new worktree something to check out.
    std::string add(const std::string& name, std::vector<std::string> options) {
        std::vector<std::string> args = {"-C", repo, "worktree", "add", "-q"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(t + "/" + name);
        git(t, args);
        return t + "/" + name;
    }
};

// The child's verdict travels back as one letter: N for no worktree, O for orphaned, L for live.
// The returned object is therefore only a marker with isOrphaned filled in; its path, branch and
// dates mean nothing.
std::optional<GitWorktree> inspectAsNobody(const std::string& path) {
    const auto reply = marrowfen::testing::asNobody([&] {
        const auto found = GitWorktrees::inspect(path, 1);
        return std::string(!found ? "N" : found->isOrphaned ? "O" : "L");
    });
    EXPECT_TRUE(reply) << "could not drop privileges";
    // Without a reply the answer is '?', which still produces a marker, so it is the EXPECT above
    // that reports the failed run.
    const char answer = reply && !reply->empty() ? reply->front() : '?';
    if (answer == 'N') return std::nullopt;
    GitWorktree marker;
    marker.isOrphaned = answer == 'O';
    return marker;
}

// The size is taken as given and not summed from the children, which lets a test put a node
// exactly on, above or below a limit.
Node folder(std::string name, int64_t size, std::vector<Node> children = {}, bool worktree = false) {
    Node n;
    n.name = std::move(name);
    n.size = size;
    n.isDirectory = true;
    n.isWorktree = worktree;
    n.children = std::move(children);
    return n;
}

}  // namespace

TEST(GitWorktrees, LiveWorktreeWithBranchAndLastUse) {
    Repositories r;
    const std::string wt = r.add("wt-live", {"-b", "feature/slashed-name"});
    const std::string admin = r.repo + "/.git/worktrees/wt-live";
    // Both dates are set by hand because git has just written the files with the current time. The
    // index is the newer one here, so 1'700'000'000 is expected.
    setMtime(admin + "/HEAD", 1'600'000'000);
    setMtime(admin + "/index", 1'700'000'000);

    const auto found = GitWorktrees::inspect(wt, 123);
    ASSERT_TRUE(found);
    // Comparing the whole value also covers fields that are easily overlooked: the size is passed
    // through unchanged, and the branch keeps its own slash after refs/heads/ is cut off.
    EXPECT_EQ(*found, (GitWorktree{wt, 123, "repo", r.repo, "feature/slashed-name", Date::fromUnix(1'700'000'000), false}));
    EXPECT_EQ(found->name(), "wt-live");

    // The newer of the two dates counts, whichever file it is on.
    setMtime(admin + "/HEAD", 1'750'000'000);
    EXPECT_EQ(GitWorktrees::inspect(wt, 1)->lastUsed, Date::fromUnix(1'750'000'000));
    // Without an index, HEAD alone; commondir missing still lists the worktree.
    fs::remove(admin + "/index");
    fs::remove(admin + "/commondir");
    EXPECT_EQ(GitWorktrees::inspect(wt, 1)->lastUsed, Date::fromUnix(1'750'000'000));
}

TEST(GitWorktrees, DetachedWorktreeGivesShortCommitId) {
    Repositories r;
    const std::string wt = r.add("wt-detached", {"--detach"});
    const auto found = GitWorktrees::inspect(wt, 1);
    ASSERT_TRUE(found);
    // The HEAD of a detached worktree holds a commit id instead of a ref, and its first seven
    // characters stand in for the branch. It equals the fixture's head because the repository has
    // a single commit.
    EXPECT_EQ(found->branch, r.head.substr(0, 7));
    EXPECT_FALSE(found->isOrphaned);
}

TEST(GitWorktrees, CopiedFolderWhoseBackLinkNamesAnotherPlace) {
    Repositories r;
    const std::string wt = r.add("wt-original", {"-b", "topic"});
    // The copy includes the .git link file, so both folders point to the same admin folder. Only
    // the back-link stored there, which still names wt-original, tells them apart; without that
    // check one worktree would be listed twice.
    fs::copy(wt, r.t + "/wt-copy", fs::copy_options::recursive);
    EXPECT_TRUE(GitWorktrees::inspect(wt, 1));
    EXPECT_FALSE(GitWorktrees::inspect(r.t + "/wt-copy", 1));
    // A moved worktree: the admin folder still names the old place.
    fs::rename(wt, r.t + "/wt-moved");
    EXPECT_FALSE(GitWorktrees::inspect(r.t + "/wt-moved", 1));
}

TEST(GitWorktrees, SubmoduleIsNotAWorktree) {
    Repositories r;
    const std::string sub = r.t + "/sub";
    git(r.t, {"init", "-q", sub});
    write(sub + "/file", "x\n");
    git(r.t, {"-C", sub, "add", "file"});
    git(r.t, {"-C", sub, "commit", "-q", "-m", "sub"});
    git(r.t, {"-C", r.repo, "submodule", "add", "-q", sub, "mod"});
    // A submodule also has a .git file with a gitdir line, but it leads to .git/modules instead of
    // .git/worktrees. Asserting that the file exists keeps the next check from passing merely
    // because the submodule was never created.
    ASSERT_TRUE(fs::is_regular_file(r.repo + "/mod/.git"));
    EXPECT_FALSE(GitWorktrees::inspect(r.repo + "/mod", 1));
}

TEST(GitWorktrees, RelativeGitdirResolvedAgainstTheFolder) {
    Repositories r;
    const std::string wt = r.add("wt-rel", {"-b", "rel"});
    // The relative forms newer git writes: the link against the worktree, the back-link
    // against the admin folder.
    write(wt + "/.git", "gitdir: ../repo/.git/worktrees/wt-rel\n");
    // Four steps up from repo/.git/worktrees/wt-rel pass worktrees, .git and repo and end in the
    // temporary folder, from where wt-rel/.git is the worktree's own link file.
    write(r.repo + "/.git/worktrees/wt-rel/gitdir", "../../../../wt-rel/.git\n");
    const auto found = GitWorktrees::inspect(wt, 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->repositoryPath, r.repo);  // standardised: no ".." left
    EXPECT_EQ(found->branch, "rel");
}

TEST(GitWorktrees, OrphanedOnlyWhenTheAdminFolderIsCertainlyGone) {
    Repositories r;
    const std::string gone = r.add("wt-gone", {"-b", "gone"});
    const std::string kept = r.add("wt-kept", {"-b", "kept"});
    fs::remove_all(r.repo + "/.git/worktrees/wt-gone");  // what "git worktree prune" leaves
    const auto orphan = GitWorktrees::inspect(gone, 7);
    ASSERT_TRUE(orphan);
    // An orphan keeps just its path and size. Repository, branch and last use come from the admin
    // folder or the path to it, and are left empty.
    EXPECT_EQ(*orphan, (GitWorktree{gone, 7, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}));
    // An orphan counts as old whatever the limit: there is no last use, and neither a "now" of 0
    // nor a billion days changes the answer.
    EXPECT_TRUE(orphan->isOld(Date::fromUnix(0), 1e9));

    // git removes the "worktrees" folder once it is empty: still certainly gone.
    fs::remove_all(r.repo + "/.git/worktrees");
    EXPECT_TRUE(GitWorktrees::inspect(kept, 1)->isOrphaned);
}

TEST(GitWorktrees, UnreachableRepositoryDoesNotMakeALiveWorktreeOrphaned) {
    Repositories r;
    const std::string wt = r.add("wt", {"-b", "b"});
    // This runs before the root check, so an unprivileged run still confirms that the worktree is
    // live.
    ASSERT_TRUE(GitWorktrees::inspect(wt, 1));

    // Repository that this user cannot read: a dropped-privilege child must not see an orphan.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop privileges";
    // One live and one pruned worktree are put through the same modes, because a denied lookup
    // must give the same answer for both: nothing.
    const std::string pruned = r.add("wt-pruned", {"-b", "p"});
    fs::remove_all(r.repo + "/.git/worktrees/wt-pruned");
    const std::string dotGit = r.repo + "/.git", worktrees = dotGit + "/worktrees";
    // Mode 0700 keeps other users from passing through .git, so the child can learn neither that
    // an admin folder exists nor that it is missing.
    chmod(dotGit.c_str(), 0700);
    EXPECT_FALSE(inspectAsNobody(wt));
    EXPECT_FALSE(inspectAsNobody(pruned));
    chmod(dotGit.c_str(), 0711);
    // Now .git can be passed through, and the barrier sits one level lower, at the folder that
    // holds the admin folders.
    chmod(worktrees.c_str(), 0700);
    EXPECT_FALSE(inspectAsNobody(wt));
    EXPECT_FALSE(inspectAsNobody(pruned));
    // Searchable but not readable: the live one is seen, the absence is not confirmed.
    chmod(worktrees.c_str(), 0711);
    EXPECT_TRUE(inspectAsNobody(wt));
    EXPECT_FALSE(inspectAsNobody(pruned));
    EXPECT_TRUE(GitWorktrees::inspect(pruned, 1)->isOrphaned);  // root can read it: certainly gone
    // Readable again: the unprivileged child sees the live worktree.
    chmod(dotGit.c_str(), 0755);
    chmod(worktrees.c_str(), 0755);
    const auto live = inspectAsNobody(wt);
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isOrphaned);
    const auto orphan = inspectAsNobody(pruned);
    ASSERT_TRUE(orphan);
    EXPECT_TRUE(orphan->isOrphaned);
}

// The usual way a worktree is orphaned: its whole repository was deleted, or moved away.
TEST(GitWorktrees, OrphanedWhenTheRepositoryIsGone) {
    // The loss is a plain function pointer, so the lambdas cannot capture anything and reach the
    // folders through their argument.
    struct Row {
        const char* label;
        void (*lose)(const Repositories&);
    };
    const Row rows[] = {
        {"deleted", [](const Repositories& r) { fs::remove_all(r.repo); }},
        {"moved away", [](const Repositories& r) {
             fs::create_directory(r.t + "/archive");
             fs::rename(r.repo, r.t + "/archive/repo");
         }},
        {"its parent folder deleted too", [](const Repositories& r) {
             fs::create_directories(r.t + "/code/sub");
             fs::rename(r.repo, r.t + "/code/sub/repo");
             // The worktree still names the old place; now the place's folders are gone too.
             write(r.t + "/wt/.git", "gitdir: " + r.t + "/code/sub/repo/.git/worktrees/wt\n");
             // Only "code" remains of the path in the link, so the inspector has to look several
             // levels up to find a folder that still exists.
             fs::remove_all(r.t + "/code/sub");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row destroys its repository and so needs a fresh fixture. The worktree must be
        // called "wt", because the third row rewrites that link file by name.
        Repositories r;
        const std::string wt = r.add("wt", {"-b", "b"});
        row.lose(r);
        const auto found = GitWorktrees::inspect(wt, 5);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, (GitWorktree{wt, 5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}));
    }
}

// Linked worktrees of a bare repository, and of one whose git folder lives apart
// (--separate-git-dir), are live worktrees; git removes them when run in the git folder.
TEST(GitWorktrees, BareAndSeparateGitFolderWorktrees) {
    Repositories r;
    const std::string bare = r.t + "/bare.git";
    // In a bare clone the git folder is bare.git itself, so the admin folders lie in
    // bare.git/worktrees with no ".git" part in the path.
    git(r.t, {"clone", "-q", "--bare", r.repo, bare});
    git(r.t, {"-C", bare, "worktree", "add", "-q", r.t + "/wt-bare", "-b", "from-bare"});
    // This second worktree is kept for the end of the test, since the loop removes wt-bare.
    git(r.t, {"-C", bare, "worktree", "add", "-q", r.t + "/wt-bare-2", "-b", "second"});

    const std::string separate = r.t + "/separate.git", main = r.t + "/main";
    // Here main/.git is only a file that points to separate.git. The worktree's link leads to
    // separate.git/worktrees, which is why the git folder, not "main", is expected as the
    // repository path.
    git(r.t, {"init", "-q", "--separate-git-dir=" + separate, main});
    write(main + "/file", "x\n");
    git(r.t, {"-C", main, "add", "file"});
    git(r.t, {"-C", main, "commit", "-q", "-m", "one"});
    git(r.t, {"-C", main, "worktree", "add", "-q", r.t + "/wt-sep", "-b", "from-sep"});

    const struct {
        std::string worktree, repositoryPath, repository, branch;
    } rows[] = {
        {r.t + "/wt-bare", bare, "bare.git", "from-bare"},
        {r.t + "/wt-sep", separate, "separate.git", "from-sep"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.worktree);
        const auto found = GitWorktrees::inspect(row.worktree, 1);
        ASSERT_TRUE(found);
        EXPECT_FALSE(found->isOrphaned);
        EXPECT_EQ(found->repositoryPath, row.repositoryPath);
        EXPECT_EQ(found->repository, row.repository);
        EXPECT_EQ(found->branch, row.branch);
        EXPECT_TRUE(found->lastUsed);
        // The removal the clean-up runs works there.
        const auto removal = Cleanup::worktreeRemoval(*found, 0);
        // The pointer refers into "removal", which must outlive it, and is null if another kind of
        // removal was chosen. The arguments are then really run, and git() reports a non-zero
        // exit.
        const auto* run = std::get_if<Cleanup::WorktreeRemoval::Git>(&removal.action);
        ASSERT_TRUE(run);
        git(r.t, run->arguments);
        EXPECT_FALSE(fs::exists(row.worktree));
    }
    // The bare repository deleted: its other worktree is orphaned.
    fs::remove_all(bare);
    const auto orphan = GitWorktrees::inspect(r.t + "/wt-bare-2", 1);
    ASSERT_TRUE(orphan);
    EXPECT_TRUE(orphan->isOrphaned);
}

// A repository on a disk that is not mounted now: the place it was mounted at is a bare
// folder, and nothing tells a missing repository from an absent disk, so the worktree is left
// out. With a file system mounted there again, a missing repository is missing for sure.
// Mounts are made in a child with a mount namespace of its own.
TEST(GitWorktrees, RepositoryOnADiskThatIsNotMountedIsLeftOut) {
    TempTree tree;
    const std::string t = tree.path(), disk = t + "/disk", repo = disk + "/repo", wt = t + "/wt";
    fs::create_directory(disk);
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: first a mount namespace of its own, then "/" made private with
        // everything below it, so that later mounts do not spread back to the parent, and only
        // then the tmpfs. Exit code 77 means the environment does not allow this, and the parent
        // turns it into a skip. _exit ends the child without running destructors or the remaining
        // tests, so the parent's temporary tree stays in place.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("none", disk.c_str(), "tmpfs", 0, nullptr) != 0)
            _exit(77);
        // The repository lives on the tmpfs while the worktree lies outside it, so the worktree is
        // still there after the unmount.
        git(t, {"init", "-q", repo});
        write(repo + "/README", "x\n");
        git(t, {"-C", repo, "add", "README"});
        git(t, {"-C", repo, "commit", "-q", "-m", "one"});
        git(t, {"-C", repo, "worktree", "add", "-q", wt, "-b", "b"});
        if (!GitWorktrees::inspect(wt, 1) || GitWorktrees::inspect(wt, 1)->isOrphaned) _exit(1);
        if (umount(disk.c_str()) != 0) _exit(77);
        if (GitWorktrees::inspect(wt, 1)) _exit(2);  // the disk is away: not listed
        // A new tmpfs starts empty. The path to the repository leads into a mounted file system
        // again, but the repository is not on it.
        if (mount("none", disk.c_str(), "tmpfs", 0, nullptr) != 0) _exit(77);
        const auto gone = GitWorktrees::inspect(wt, 1);
        if (!gone || !gone->isOrphaned) _exit(3);  // a disk is there, without the repository
        // Failures recorded by git() exist only in the child's memory, so they have to be turned
        // into an exit code for the parent to see them.
        _exit(::testing::Test::HasFailure() ? 4 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so this must hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace here";
    // The code names the step that failed: 1 the worktree was not live at first, 2 it was listed
    // while the disk was away, 3 it was not orphaned once a disk was back, 4 a git command failed.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status);
}

TEST(GitWorktrees, LinkFilesThatAreNotWorktrees) {
    TempTree tree;
    const std::string wt = tree.at("wt");
    tree.mkdir("wt");
    // These must be refused for their form alone. A well-formed link to a missing admin folder can
    // be reported as an orphan, so a loose check would present such folders as leftovers. The last
    // case has the right shape and fails only on its bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no gitdir line", "something: else\n"},
        {"empty value", "gitdir:   \n"},
        {"too short", "gitdir: /a/b\n"},
        {"not under worktrees", "gitdir: /r/.git/modules/m\n"},
        {"a git folder itself", "gitdir: /r/.git\n"},
        {"invalid UTF-8", "gitdir: /r/.git/worktrees/\xff\xfe\n"},
    };
    for (const auto& [label, text] : cases) {
        write(wt + "/.git", text);
        EXPECT_FALSE(GitWorktrees::inspect(wt, 1)) << label;
    }
    // The file has to go first, because a folder of the same name cannot be created while it
    // exists.
    fs::remove(wt + "/.git");
    EXPECT_FALSE(GitWorktrees::inspect(wt, 1)) << "no link file";
    fs::create_directory(wt + "/.git");
    EXPECT_FALSE(GitWorktrees::inspect(wt, 1)) << "a folder, not a link file";
}

TEST(GitWorktrees, ParseGitdir) {
    struct Case {
        const char* text;
        const char* base;
        std::optional<std::string> expected;
    };
    // The second value is the folder that relative links start from. With base /t/wt, "../repo"
    // drops wt and gives /t/repo; with base /t, ".//a//./b/" loses its empty and "." parts and its
    // last slash and gives /t/a/b. The key is case-sensitive and need not be on the first line.
    const Case cases[] = {
        {"gitdir: /r/.git/worktrees/a\n", "/w", "/r/.git/worktrees/a"},
        {"gitdir:\t/abs \t\n", "/w", "/abs"},
        {"first line\n\ngitdir: /r/.git/worktrees/a", "/w", "/r/.git/worktrees/a"},
        {"gitdir: ../repo/.git/worktrees/x", "/t/wt", "/t/repo/.git/worktrees/x"},
        {"gitdir: .//a//./b/", "/t", "/t/a/b"},
        {"gitdir:", "/w", std::nullopt},
        {"gitdir:   ", "/w", std::nullopt},
        {"GITDIR: /r", "/w", std::nullopt},
        {"", "/w", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GitWorktrees::parseGitdir(c.text, c.base), c.expected) << c.text;
}

TEST(GitWorktrees, ParseBranch) {
    // An empty name after refs/heads/ gives an empty string, not nullopt. A ref outside refs/heads
    // gives nothing instead of being cut to seven characters like a commit id. Without a ref,
    // seven characters are the least accepted: "abcdef" fails, while "abcdefg" passes although g
    // is not a hex digit.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ref: refs/heads/main\n", "main"},
        {"ref: refs/heads/feature/a/b", "feature/a/b"},
        {"ref: refs/heads/", ""},
        {"ref: refs/remotes/origin/main", std::nullopt},
        {"0123456789abcdef0123456789abcdef01234567\n", "0123456"},
        {"  abcdefg  ", "abcdefg"},
        {"abcdef", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(GitWorktrees::parseBranch(text), expected) << text;
}

TEST(GitWorktrees, IsOldStrictlyAfterTheDays) {
    const Date now = Date::fromUnix(2e9);
    // Exactly 30 days, or 2,592,000 seconds, is not yet old; one second more is.
    GitWorktree w{"/w", 1, std::nullopt, std::nullopt, std::nullopt, now.adding(-30 * 86400.0), false};
    EXPECT_FALSE(w.isOld(now, 30));
    w.lastUsed = now.adding(-30 * 86400.0 - 1);
    EXPECT_TRUE(w.isOld(now, 30));
    // A live worktree without a date is not old even with a limit of 0 days, unlike an orphan,
    // which needs no date.
    w.lastUsed.reset();
    EXPECT_FALSE(w.isOld(now, 0));
}

TEST(GitWorktrees, FindWalksFlaggedFoldersOnly) {
    const int64_t minimum = 100;
    Node root = folder("/", 10000, {
        folder("home", 5000, {
            folder("small", 99, {folder("inner", 99, {}, true)}, true),  // below minimum: skipped with its inside
            folder("exact", 100, {folder("nested", 100, {}, true)}, true),  // inspected; nested never
            folder("plain", 400, {folder("deep", 300, {folder("tie", 300, {}, true)})}),
            folder("tie2", 300, {}, true),
        }),
    }, true);  // the root itself is never tested
    // Built without folder(), so isDirectory is not set here. It is flagged and well above the
    // minimum, yet must not reach the inspector.
    Node fileNode;
    fileNode.name = "file";
    fileNode.size = 1000;
    fileNode.isWorktree = true;
    root.children.push_back(fileNode);
    const Snapshot snapshot(Date{}, 0, root, 0, 0, 0, 20);
    std::vector<std::string> asked;
    const auto found = GitWorktrees::find(snapshot, minimum, [&](const std::string& path, int64_t size) {
        asked.push_back(path);
        return std::optional(GitWorktree{path, size, {}, {}, {}, {}, false});
    });
    // The calls follow the order of the tree, so the smallest folder comes first here, while the
    // result below is sorted by size. A size equal to the minimum is enough, and "nested" is
    // absent because its parent was already accepted.
    EXPECT_EQ(asked, (std::vector<std::string>{"/home/exact", "/home/plain/deep/tie", "/home/tie2"}));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, "/home/plain/deep/tie");  // largest first, ties in walk order
    EXPECT_EQ(found[1].path, "/home/tie2");
    EXPECT_EQ(found[2].path, "/home/exact");
}

TEST(GitWorktrees, FindWithTheRealInspector) {
    Repositories r;
    const std::string wt = r.add("wt", {"-b", "x"});
    fs::copy(wt, r.t + "/copy", fs::copy_options::recursive);
    // The root carries the full temporary path as its name, so the paths joined from it exist on
    // disk. The sizes are invented; the 600 expected below comes from the node.
    Node tree = folder(r.t, 1000, {folder("wt", 600, {}, true), folder("copy", 400, {}, true)});
    const Snapshot snapshot(Date{}, 0, tree, 0, 0, 0, 20);
    const auto found = GitWorktrees::find(snapshot, 100);
    // Both folders are flagged and large enough, so it is the back-link check that drops the copy.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, wt);
    EXPECT_EQ(found[0].branch, "x");
    EXPECT_EQ(found[0].size, 600);
}
