#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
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
