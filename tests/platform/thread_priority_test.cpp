/*
 * Applies the idle priority and a name inside a worker thread, records there what the system
 * reports, and compares after the join. The main thread's policy and nice value are read before
 * and after, to show that they did not change.
 */
#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

// Linux keeps a nice value per thread, so PRIO_PROCESS with a thread id reads that one thread.
int niceOf(pid_t tid) { return getpriority(PRIO_PROCESS, static_cast<id_t>(tid)); }

TEST(ThreadPriority, IdleAndNameApplyToTheCallingThreadOnly) {
    const int policyBefore = sched_getscheduler(0);
    const int niceBefore = niceOf(static_cast<pid_t>(syscall(SYS_gettid)));
    int policy = -1;
    int niceValue = 0;
    bool took = false;
    char name[16] = {};
    std::thread worker([&] {
        took = marrowfen::Platform::makeCurrentThreadIdle();
        policy = sched_getscheduler(0);
        niceValue = niceOf(static_cast<pid_t>(syscall(SYS_gettid)));
        marrowfen::Platform::nameCurrentThread("Marrowfen scan and more");
        pthread_getname_np(pthread_self(), name, sizeof name);
    });
    worker.join();
    ASSERT_TRUE(took);
    // Either the idle policy or the weakest nice value, 19, counts as success.
    EXPECT_TRUE(policy == SCHED_IDLE || niceValue == 19) << "policy " << policy << " nice " << niceValue;
    EXPECT_STREQ(name, "Marrowfen scan ");
    EXPECT_EQ(sched_getscheduler(0), policyBefore);
    EXPECT_EQ(niceOf(static_cast<pid_t>(syscall(SYS_gettid))), niceBefore);
}

}  // namespace
