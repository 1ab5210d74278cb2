#include "platform/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace marrowfen::Platform {

namespace {

// "pid (name) state ppid pgrp session ... starttime": the name may hold blanks and
// parentheses, so the fields are counted from the last ")".
std::optional<ProcessEntry> parseStat(std::string_view text) {
    const size_t close = text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    ProcessEntry entry;
    if (std::from_chars(text.data(), text.data() + text.size(), entry.pid).ec != std::errc()) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    int field = 3;  // the state is the third field
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view piece = rest.substr(0, end);
        rest.remove_prefix(end);
        if (piece.empty()) break;
        const char* first = piece.data();
        const char* last = piece.data() + piece.size();
        switch (field) {
        case 3: entry.state = piece.front(); break;
        case 4: std::from_chars(first, last, entry.parent); break;
        case 5: std::from_chars(first, last, entry.group); break;
        case 6: std::from_chars(first, last, entry.session); break;
        case 22: std::from_chars(first, last, entry.start); return entry;
        default: break;
        }
        ++field;
    }
    return std::nullopt;
}

std::optional<ProcessEntry> readStat(int procFd, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "%s/stat", name);
    const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    return parseStat(std::string_view(buffer, static_cast<size_t>(n)));
}

}  // namespace

std::vector<ProcessEntry> listProcesses() {
    std::vector<ProcessEntry> entries;
    DIR* proc = ::opendir("/proc");
    if (!proc) return entries;
    const int procFd = ::dirfd(proc);
    while (const dirent* d = ::readdir(proc)) {
        if (d->d_name[0] < '1' || d->d_name[0] > '9') continue;
        if (auto entry = readStat(procFd, d->d_name)) entries.push_back(*entry);
    }
    ::closedir(proc);
    return entries;
}

std::optional<ProcessEntry> readProcess(pid_t pid) {
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return std::nullopt;
    const auto entry = readStat(procFd, std::to_string(pid).c_str());
    ::close(procFd);
    return entry;
}

void signalProcess(const ProcessEntry& entry, int signal) {
    if (entry.pid <= 0) return;
    // By number: glibc's header for these lacks C linkage.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, entry.pid, 0));
    if (fd < 0) return;
    // The descriptor holds the process it found; the start time says it is the one we mean.
    if (const auto now = readProcess(entry.pid); now && now->sameProcess(entry))
        ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0);
    ::close(fd);
}

}  // namespace marrowfen::Platform
