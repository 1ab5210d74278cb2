#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/process_spawn.h"
#include "support/temp_tree.h"

using marrowfen::Platform::ProcessRequest;
using marrowfen::Platform::ProcessRun;
using marrowfen::Platform::runProcess;

namespace {

ProcessRequest shell(std::string script, double timeout = 10, double grace = 2) {
    return ProcessRequest{"/bin/sh", {"-c", std::move(script)}, {{"PATH", "/usr/bin:/bin"}}, timeout, grace};
}

// Gone, or a zombie nobody reaps: nothing of it runs any more.
bool processEnded(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool endsWithin(long pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!processEnded(pid)) {
        if (std::chrono::steady_clock::now() > until) return false;
        ::usleep(10'000);
    }
    return true;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(ProcessSpawn, StatusAndBothOutputsAsTheyCame) {
    const struct {
        const char* script;
        int status;
        std::string output, error;
    } cases[] = {
        {"printf 'a\\377b'; echo err >&2; exit 3", 3, "a\xFF" "b", "err\n"},  // bytes, not text
        {"kill -TERM $$", 128 + 15, "", ""},
        {"cat; echo eof", 0, "eof\n", ""},  // stdin is at end of file
        {"printf %s \"$MARROWFEN_ONLY\"", 0, "", ""},  // only the environment given
    };
    for (const auto& c : cases) {
        const auto run = runProcess(shell(c.script));
        ASSERT_TRUE(run) << c.script;
        EXPECT_EQ(run->status, c.status) << c.script;
        EXPECT_EQ(run->output, c.output) << c.script;
        EXPECT_EQ(run->error, c.error) << c.script;
        EXPECT_FALSE(run->timedOut) << c.script;
    }
    EXPECT_FALSE(runProcess({"/nonexistent/tool", {}, {}, 10, 2}));
}

TEST(ProcessSpawn, NoDescriptorOfOursReachesTheChildAndNoneOfTheRunsStaysOpen) {
    // Opened without close-on-exec, as a careless library would.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    ASSERT_EQ(::dup2(leaky, 200), 200);
    const int before = marrowfen::testing::openDescriptorCount();
    const auto run = runProcess(shell("ls /proc/$$/fd"));
    const int after = marrowfen::testing::openDescriptorCount();
    ::close(leaky);
    ::close(200);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "0\n1\n2\n");
    EXPECT_EQ(after, before);
}

TEST(ProcessSpawn, PipesStayOffOurClosedStandardDescriptors) {
    // A desktop session may start us with 0 and 1 closed, so the pipes land there; the child's
    // copy of a descriptor onto its own number must still reach the program.
    const int savedIn = ::fcntl(0, F_DUPFD_CLOEXEC, 10);
    const int savedOut = ::fcntl(1, F_DUPFD_CLOEXEC, 10);
    ASSERT_GE(savedIn, 0);
    ASSERT_GE(savedOut, 0);
    ::close(0);
    ::close(1);
    const auto run = runProcess(shell("echo out; echo err >&2; ls /proc/$$/fd"));
    ::dup2(savedIn, 0);
    ::dup2(savedOut, 1);
    ::close(savedIn);
    ::close(savedOut);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "out\n0\n1\n2\n");
    EXPECT_EQ(run->error, "err\n");
}

TEST(ProcessSpawn, TimeOutEndsTheWholeGroup) {
    const struct {
        const char* name;
        const char* script;
        int status;  // of the child itself
        double atLeast;
    } cases[] = {
        // SIGTERM reaches the child and what it started.
        {"child and grandchild sleep", "sleep 30 & echo $!; wait", 128 + 15, 0.3},
        // Both ignore SIGTERM: SIGKILL after the grace ends them.
        {"the group ignores SIGTERM", "trap '' TERM; sleep 30 & echo $!; wait", 128 + 9, 0.3 + 0.4},
        // The child is done, but what it left behind holds the pipe open.
        {"grandchild holds the pipe", "sleep 30 & echo $!", 0, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const auto run = runProcess(shell(c.script, 0.3, 0.4));
        const double took = secondsSince(start);
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->timedOut);
        EXPECT_EQ(run->status, c.status);
        EXPECT_GE(took, c.atLeast - 0.02);
        EXPECT_LT(took, 5);  // nowhere near the 30 seconds
        const long grandchild = std::stol(run->output);
        ASSERT_GT(grandchild, 0);
        EXPECT_TRUE(endsWithin(grandchild, std::chrono::milliseconds(3000)));
    }
}

TEST(ProcessSpawn, DeadlineHoldsForAChildThatClosedItsPipes) {
    const auto start = std::chrono::steady_clock::now();
    const auto run = runProcess(shell("echo started; exec >/dev/null 2>&1; exec sleep 30", 0.3, 0.4));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->timedOut);
    EXPECT_EQ(run->status, 128 + 15);
    EXPECT_EQ(run->output, "started\n");
    EXPECT_LT(secondsSince(start), 5);
}

TEST(ProcessSpawn, AStreamPastTheLimitEndsTheTool) {
    const struct {
        const char* name;
        const char* script;
        std::string output, error;
        bool passed;
    } cases[] = {
        {"output past it", "printf 0123456789; sleep 30", "01234567", "", true},
        {"error past it", "printf 0123456789 >&2; sleep 30", "", "01234567", true},
        {"exactly the limit", "printf 01234567", "01234567", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessRequest request = shell(c.script);
        request.outputLimit = 8;
        const auto start = std::chrono::steady_clock::now();
        const auto run = runProcess(request);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->outputLimitPassed, c.passed);
        EXPECT_FALSE(run->timedOut);
        EXPECT_EQ(run->output, c.output);
        EXPECT_EQ(run->error, c.error);
        EXPECT_LT(secondsSince(start), 5);  // ended, not waited out
        if (c.passed) {
            EXPECT_EQ(run->status, 128 + 15);
        }
    }
}

// What a tool prints beyond the limit is never held: 1 GB costs no more than the limit.
TEST(ProcessSpawn, AGigabyteOfOutputStaysBounded) {
    // Resets the peak resident size to the current one.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKilobytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const auto run = runProcess(shell("head -c 1000000000 /dev/zero; echo done >&2", 60));
    const long peak = statusKilobytes("VmHWM");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->outputLimitPassed);
    EXPECT_EQ(run->output.size(), ProcessRequest::defaultOutputLimit);
    EXPECT_EQ(run->error, "");  // ended before it got there
    EXPECT_LT(secondsSince(start), 10);
    ASSERT_GT(before, 0);
    // AddressSanitizer keeps freed blocks in quarantine and pads every block, so the buffer's
    // growth steps stay resident there a while longer.
#ifdef __SANITIZE_ADDRESS__
    constexpr long limits = 8;
#else
    constexpr long limits = 3;
#endif
    EXPECT_LT((peak - before) * 1024, limits * long(ProcessRequest::defaultOutputLimit))
        << "peak growth in kB: " << peak - before;
}

// A descendant that made a session of its own is ended at the time-out too, whether the tool
// still runs or is gone (then the orphan is ours, not init's, to find).
TEST(ProcessSpawn, TimeOutEndsDescendantsThatLeftTheGroup) {
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"tool waits for it", "setsid sleep 30 & echo $!; wait"},
        {"tool is gone", "setsid sleep 30 & echo $!"},
        {"tool is gone, its group too", "setsid sh -c 'echo $$; exec sleep 30' & sleep 0.1"},
        {"the orphan's own child", "setsid sh -c 'sleep 30 & echo $!; wait' & sleep 0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = runProcess(shell(c.script, 0.5, 0.3));
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->timedOut);
        const long descendant = std::stol(run->output);
        ASSERT_GT(descendant, 0);
        EXPECT_TRUE(endsWithin(descendant, std::chrono::milliseconds(3000)));
        // And it was reaped, not left a zombie of ours.
        EXPECT_FALSE(std::ifstream("/proc/" + std::to_string(descendant) + "/stat"));
    }
}

// Started from a terminal, a tool still cannot write to it: it has no controlling terminal.
TEST(ProcessSpawn, ToolsCannotReachOurTerminal) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    // A child of ours leads a session with the terminal as its controlling one, as a shell
    // would start the program, and runs the tool from there.
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        ::setsid();
        const int tty = ::open(slave.c_str(), O_RDWR);
        if (tty < 0 || ::ioctl(tty, TIOCSCTTY, 0) != 0) ::_exit(3);
        if (!std::ifstream("/dev/tty")) ::_exit(4);  // the helper itself reaches it
        const auto run = runProcess(shell("if echo reached > /dev/tty; then echo reached; else echo none; fi"));
        ::_exit(run && run->output == "none\n" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(helper, &status, 0), helper);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Nothing of the tool's arrived at the terminal.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0).find("reached"), std::string::npos);
    ::close(master);
}
