#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace marrowfen::Platform {

// One process as /proc/<pid>/stat gives it.
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    char state = '?';     // 'Z' for a zombie
    uint64_t start = 0;   // clock ticks after boot; with the pid it names one process for good

    bool sameProcess(const ProcessEntry& other) const { return pid == other.pid && start == other.start; }
};

// Every process /proc lists now (those that end while it is read are left out).
std::vector<ProcessEntry> listProcesses();

// One process, nothing once it is gone.
std::optional<ProcessEntry> readProcess(pid_t pid);

// Sends `signal` to the process `entry` names, only if that pid still names it (a pid
// descriptor taken and checked against the start time, so a reused pid is never hit).
void signalProcess(const ProcessEntry& entry, int signal);

}  // namespace marrowfen::Platform
