/*
 * Reads the I/O priority of the calling thread and the descriptor limit of the process before and
 * after the code under test changes them. The priority is undone when its guard leaves scope; the
 * limit has no guard, so that test puts the original back itself.
 */
#include "platform/io_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace marrowfen::Platform {
namespace {

// The id 0 stands for the calling thread, so each thread has to ask for itself.
int threadPriority() { return static_cast<int>(::syscall(SYS_ioprio_get, 1, 0)); }
constexpr int kIdle = 3 << 13;

TEST(IdleIOPriority, IdleWhileAliveAndRestoredAfter) {
    const int before = threadPriority();
    ASSERT_GE(before, 0);
    // A thread that exists already keeps its own priority: only the calling thread is throttled.
    std::promise<void> throttled;
    std::promise<int> seen;
    std::thread other([&] {
        throttled.get_future().wait();
        seen.set_value(threadPriority());
    });
    {
        IdleIOPriority idle(true);
        EXPECT_TRUE(idle.active());
        EXPECT_EQ(threadPriority(), kIdle);
        // The other thread reads its priority only after this signal, and the get below waits for
        // its answer, so the guard is alive throughout.
        throttled.set_value();
        EXPECT_EQ(seen.get_future().get(), before);
    }
    other.join();
    EXPECT_EQ(threadPriority(), before);
}

TEST(IdleIOPriority, DisabledChangesNothing) {
    const int before = threadPriority();
    {
        IdleIOPriority idle(false);
        EXPECT_FALSE(idle.active());
        EXPECT_EQ(threadPriority(), before);
    }
    EXPECT_EQ(threadPriority(), before);
}

TEST(DescriptorLimit, RaisedToTheCeilingAndNeverLowered) {
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit low = original;
    // Only the soft limit drops; keeping the hard one lets an unprivileged process raise it again.
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    raiseDescriptorLimit(8192);
    rlimit now{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, std::min<rlim_t>(original.rlim_max, 8192));

    raiseDescriptorLimit(300);  // lower ceiling: left as it is
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, std::min<rlim_t>(original.rlim_max, 8192));
    ::setrlimit(RLIMIT_NOFILE, &original);
}

}  // namespace
}  // namespace marrowfen::Platform
