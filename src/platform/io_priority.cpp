#include "platform/io_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace marrowfen::Platform {

namespace {

// From linux/ioprio.h, which Debian's kernel headers do not always carry.
constexpr int kWhoProcess = 1;  // with id 0 (or a thread id): that one thread
constexpr int kClassShift = 13;
constexpr int kClassIdle = 3;

int getPriority() { return static_cast<int>(::syscall(SYS_ioprio_get, kWhoProcess, 0)); }
int setPriority(int value) { return static_cast<int>(::syscall(SYS_ioprio_set, kWhoProcess, 0, value)); }

}  // namespace

IdleIOPriority::IdleIOPriority(bool enabled) {
    if (!enabled) return;
    previous_ = getPriority();
    if (previous_ < 0) return;
    active_ = setPriority(kClassIdle << kClassShift) == 0;
}

IdleIOPriority::~IdleIOPriority() {
    if (!active_) return;
    // Class "none" follows the nice level whatever its data. Older kernels report it with data 4
    // yet refuse to be set to that, which would leave the thread idle: restore plain "none".
    setPriority((previous_ >> kClassShift) == 0 ? 0 : previous_);
}

void raiseDescriptorLimit(unsigned long ceiling) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t target = std::min<rlim_t>(limit.rlim_max, ceiling);
    if (limit.rlim_cur >= target) return;
    limit.rlim_cur = target;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace marrowfen::Platform
