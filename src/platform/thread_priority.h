#pragma once

#include <string_view>

namespace marrowfen::Platform {

// Lowers the calling thread to the idle CPU class (SCHED_IDLE), falling back to the lowest
// nice value where the kernel refuses it. Only this thread changes; it cannot be raised back
// without privileges, so use it on threads that end with their work. True when either took.
bool makeCurrentThreadIdle();

// Names the calling thread as tools show it (at most 15 bytes are kept).
void nameCurrentThread(std::string_view name);

}  // namespace marrowfen::Platform
