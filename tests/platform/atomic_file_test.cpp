/*
 * Checks that replacing a file's content leaves either the whole old or the whole new version,
 * whichever step fails or wherever the process dies. A recording subclass performs the real file
 * operations and can make a chosen one fail or kill the process after it. The tests go from the
 * exact order of steps, through reported errors, to kills at chosen steps and at varying moments.
 * Killing a process does not lose data the kernel has already accepted, so the need for the syncs
 * is covered by the recorded order and not by the kill tests.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "support/temp_tree.h"

using marrowfen::Platform::ReplacementSteps;
using marrowfen::Platform::replaceFile;
using marrowfen::testing::TempTree;
using marrowfen::testing::entryNames;
using marrowfen::testing::readText;

namespace {

enum class Step { create, write, syncFile, closeFile, rename, openFolder, syncFolder, none };

// The real steps, recorded; one of them can fail with a chosen errno or end the process.
class Steps : public ReplacementSteps {
public:
    // With both failAt and killAt left at `none` the object only records, which is how the first
    // test uses it.
    Step failAt = Step::none;
    int failWith = EIO;
    Step killAt = Step::none;  // SIGKILL right after this step (for `write`: half-way through it)
    std::vector<std::string> log;
    std::string temporary;
    // sync() and close() receive a bare descriptor; these two numbers tell them whether it is the
    // temporary file or the folder.
    int fileFd = -1, folderFd = -1;

    int createTemporary(std::string& pattern) override {
        // An injected failure takes the place of the real operation, so nothing is created on disk
        // in that case.
        if (fails(Step::create)) return -1;
        const int fd = ReplacementSteps::createTemporary(pattern);
        temporary = pattern;
        fileFd = fd;
        note(Step::create, "create " + pattern);
        return fd;
    }
    bool writeAll(int fd, std::string_view data) override {
        if (fails(Step::write)) return false;
        // Leaves a truly half-written temporary: of 200 000 bytes, 100 000 are written before the
        // process dies.
        if (killAt == Step::write) {
            (void)ReplacementSteps::writeAll(fd, data.substr(0, data.size() / 2));
            ::raise(SIGKILL);
        }
        const bool ok = ReplacementSteps::writeAll(fd, data);
        note(Step::write, "write");
        return ok;
    }
    int sync(int fd) override {
        // folderFd is -1 until openFolder() has run, so an earlier sync is always taken as the
        // file's.
        const Step step = fd == folderFd ? Step::syncFolder : Step::syncFile;
        if (fails(step)) return -1;
        const int r = ReplacementSteps::sync(fd);
        note(step, step == Step::syncFolder ? "sync folder" : "sync file");
        return r;
    }
    int close(int fd) override {
        const bool file = fd == fileFd;
        if (file) fileFd = -1;  // the folder may get the same number next
        // The descriptor is really closed even when a failure is reported, so the injected error
        // does not leak it.
        if (file && fails(Step::closeFile)) {
            ReplacementSteps::close(fd);
            return -1;
        }
        const int r = ReplacementSteps::close(fd);
        // Closing the folder is logged as `none`, which note() never kills on, so no case can
        // target it.
        note(file ? Step::closeFile : Step::none, file ? "close file" : "close folder");
        return r;
    }
    int rename(const std::string& from, const std::string& to) override {
        if (fails(Step::rename)) return -1;
        const int r = ReplacementSteps::rename(from, to);
        note(Step::rename, "rename " + from + " " + to);
        return r;
    }
    int openFolder(const std::string& folder) override {
        if (fails(Step::openFolder)) return -1;
        folderFd = ReplacementSteps::openFolder(folder);
        note(Step::openFolder, "open folder " + folder);
        return folderFd;
    }

private:
    bool fails(Step step) {
        if (step != failAt) return false;
        errno = failWith;
        return true;
    }
    // Runs after the real operation, so a kill here finds that step's effect already in place.
    void note(Step step, std::string entry) {
        log.push_back(std::move(entry));
        if (step == killAt && step != Step::none) ::raise(SIGKILL);
    }
};

}  // namespace

TEST(ReplaceFile, WritesBesideTheTargetSyncsThenRenamesThenSyncsTheFolder) {
    TempTree tree;
    tree.text("settings.json", "old");
    const std::string target = tree.at("settings.json");
    Steps steps;
    ASSERT_EQ(replaceFile(target, "new", steps), 0);
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(entryNames(tree.path()), std::set<std::string>{"settings.json"});

    // A hidden name in the target's own folder, so the rename never crosses file systems.
    ASSERT_EQ(steps.temporary.rfind(tree.path() + "/.settings.json.", 0), 0u) << steps.temporary;
    const std::vector<std::string> expected = {
        "create " + steps.temporary,
        "write",
        "sync file",  // the data is on disk before the name points at it
        "close file",
        "rename " + steps.temporary + " " + target,
        "open folder " + tree.path(),
        "sync folder",  // and the rename itself is on disk before we call it done
        "close folder",
    };
    // Comparing the whole log fixes the order as well as the set of steps: an extra, missing or
    // swapped one fails.
    EXPECT_EQ(steps.log, expected);
}

TEST(ReplaceFile, FailedStepReportsItsErrorAndKeepsTheOldContentUntilTheRename) {
    // An error does not imply that the old content is still there: once the rename is done the
    // target is new, even if a folder step then fails. Two rows change the code on the way: EINVAL
    // from the folder sync counts as success, and a failure with errno 0 is reported as EIO, so
    // that it cannot pass for success.
    struct Case {
        const char* name;
        Step step;
        int error;
        int reported;       // what replaceFile returns
        const char* after;  // the target's content afterwards
    } cases[] = {
        {"temporary refused", Step::create, EACCES, EACCES, "old"},
        {"disk full while writing", Step::write, ENOSPC, ENOSPC, "old"},
        {"data sync fails", Step::syncFile, EIO, EIO, "old"},
        {"close reports a late write error", Step::closeFile, EDQUOT, EDQUOT, "old"},
        {"rename refused", Step::rename, EPERM, EPERM, "old"},
        {"folder cannot be opened", Step::openFolder, EACCES, EACCES, "new"},
        {"folder sync fails", Step::syncFolder, EIO, EIO, "new"},
        {"file system cannot sync folders", Step::syncFolder, EINVAL, 0, "new"},
        {"failure without errno", Step::write, 0, EIO, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.text("1700000000.json", "old");
        Steps steps;
        steps.failAt = c.step;
        steps.failWith = c.error;
        EXPECT_EQ(replaceFile(tree.at("1700000000.json"), "new", steps), c.reported);
        EXPECT_EQ(readText(tree.at("1700000000.json")), c.after);
        // No temporary left behind, whatever failed.
        EXPECT_EQ(entryNames(tree.path()), std::set<std::string>{"1700000000.json"});
    }
}

TEST(ReplaceFile, ProcessKilledAtAnyStepLeavesTheOldOrTheNewFile) {
    // Different letters and lengths make a mixed or cut-off file unequal to both versions.
    const std::string before(300'000, 'o');
    const std::string after(200'000, 'n');
    const struct {
        Step step;
        const std::string& expected;
    } cases[] = {
        {Step::create, before}, {Step::write, before},   {Step::syncFile, before},   {Step::closeFile, before},
        {Step::rename, after},  {Step::openFolder, after}, {Step::syncFolder, after},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        TempTree tree;
        tree.text("settings.json", before);
        const std::string target = tree.at("settings.json");
        // SIGKILL cannot be caught, so the replacement runs in a child while the parent survives
        // to inspect the folder.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Steps steps;
            steps.killAt = c.step;
            (void)replaceFile(target, after, steps);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Also proves that the chosen step was reached; otherwise the child would have left
        // through _exit(0).
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Comparing inside EXPECT_TRUE keeps a failure from printing hundreds of kilobytes.
        EXPECT_TRUE(readText(target) == c.expected);
        // What a crash leaves besides the target is hidden and never named like it.
        for (const std::string& name : entryNames(tree.path())) {
            EXPECT_TRUE(name == "settings.json" || name.starts_with(".settings.json.")) << name;
        }
    }
}

TEST(ReplaceFile, ProcessKilledAtRandomMomentsLeavesOneWholeVersion) {
    const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
    // The waits grow by 3 ms a round, from 2 ms to 35 ms, so the kill falls at different points of
    // the child's work.
    for (int round = 0; round < 12; ++round) {
        TempTree tree;
        tree.text("settings.json", a);
        const std::string target = tree.at("settings.json");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never ends by itself; the parent's SIGKILL stops it. The file starts as `a` and
            // round 0 of the loop writes `b`, so each replacement changes the content.
            for (unsigned i = 0;; ++i) (void)replaceFile(target, i % 2 ? a : b);
        }
        ::usleep(static_cast<useconds_t>(2'000 + round * 3'000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Only after the child has been reaped is it certain that no further rename can happen
        // while the file is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string content = readText(target);
        EXPECT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
    }
}
