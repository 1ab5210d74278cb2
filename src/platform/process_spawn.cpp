/*
 * Runs one child program to its end on the calling thread and hands back its output and exit
 * status. runProcess makes two pipes, spawns the child with their write ends as its standard
 * output and error, and drains both with poll until they end or the deadline passes. It then polls
 * for the child's end, signals the process group after a time-out, and reaps the child last, since
 * a reaped pid can be reused and the signals would reach strangers.
 */
#include "platform/process_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace marrowfen::Platform {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes the held descriptor before taking the new one. Without an argument it leaves -1, so
    // the destructor has nothing more to close.
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Makes both ends of a close-on-exec pipe; neither lands on 0, 1 or 2 (when one of ours is
// closed), where the child's dup2 onto the same number would leave it close-on-exec.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    for (Descriptor* d : {&readEnd, &writeEnd}) {
        if (d->get() > 2) continue;
        // If pipe2 returned 0, this picks the lowest free number from 3 up, and the reset below
        // closes 0 again.
        const int moved = ::fcntl(d->get(), F_DUPFD_CLOEXEC, 3);
        if (moved < 0) return false;
        d->reset(moved);
    }
    return true;
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    bool ok = posix_spawn_file_actions_init(&actions) == 0;
    ~SpawnActions() {
        if (ok) posix_spawn_file_actions_destroy(&actions);
    }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    bool ok = posix_spawnattr_init(&attributes) == 0;
    ~SpawnAttributes() {
        if (ok) posix_spawnattr_destroy(&attributes);
    }
};

// 1 when the child has ended (left unreaped, so its pid and group cannot be reused while we still
// signal the group), 0 while it runs, -1 when it cannot be waited for.
int childEnded(pid_t pid) {
    // With WNOHANG, waitid also returns 0 while the child still runs, leaving si_pid at 0;
    // comparing the pid tells the two cases apart.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == pid ? 1 : 0;
    // An interrupted call counts as still running, so the caller's loop simply asks again.
    return errno == EINTR ? 0 : -1;
}

// The cap of 31,536,000 seconds (one year) keeps the conversion to clock ticks, and the sum with
// the current time, from overflowing on huge or infinite values.
Clock::duration boundedSeconds(double seconds) {
    if (!(seconds > 0)) return Clock::duration::zero();  // also NaN
    constexpr double longest = 365.0 * 24 * 3600;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, longest)));
}

}  // namespace

std::optional<ProcessRun> runProcess(const ProcessRequest& request) {
    Descriptor outRead, outWrite, errRead, errWrite;
    if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) return std::nullopt;

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ok || !attributes.ok) return std::nullopt;
    posix_spawn_file_actions_t* fa = &actions.actions;
    posix_spawnattr_t* sa = &attributes.attributes;
    // The child carries these out in the order added: the copies onto 1 and 2 must come before
    // everything from 3 up is closed, because the pipe ends lie there.
    bool prepared = posix_spawn_file_actions_addopen(fa, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                    posix_spawn_file_actions_adddup2(fa, outWrite.get(), 1) == 0 &&
                    posix_spawn_file_actions_adddup2(fa, errWrite.get(), 2) == 0;
    // Descriptors other libraries opened without close-on-exec must not reach the tool either.
    prepared = prepared && posix_spawn_file_actions_addclosefrom_np(fa, 3) == 0;

    // Own process group, so a time-out reaches the tool's children too. The child starts with
    // no blocked signals and default actions, whatever this thread or process set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The actions of SIGKILL and SIGSTOP cannot be changed, so neither belongs in the set to be
    // reset.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    prepared = prepared &&
               posix_spawnattr_setflags(sa, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setpgroup(sa, 0) == 0 && posix_spawnattr_setsigmask(sa, &none) == 0 &&
               posix_spawnattr_setsigdefault(sa, &all) == 0;
    if (!prepared) return std::nullopt;

    std::vector<std::string> argStorage;
    argStorage.reserve(request.arguments.size() + 1);
    argStorage.push_back(request.program);
    argStorage.insert(argStorage.end(), request.arguments.begin(), request.arguments.end());
    // These pointers lead into the strings of argStorage, which must be complete by now and stay
    // untouched until posix_spawn returns: growing it could move the strings. envp depends on
    // envStorage in the same way.
    std::vector<char*> argv;
    for (std::string& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStorage;
    envStorage.reserve(request.environment.size());
    for (const auto& [name, value] : request.environment) envStorage.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, request.program.c_str(), fa, sa, argv.data(), envp.data());
    // Our copies of the write ends must go now, or the reads below would never see end of file.
    outWrite.reset();
    errWrite.reset();
    if (spawned != 0) return std::nullopt;

    const Clock::time_point deadline = Clock::now() + boundedSeconds(request.timeout);
    std::string collected[2];
    Descriptor* pipes[2] = {&outRead, &errRead};
    bool open[2] = {true, true};
    std::vector<char> buffer(65536);
    bool timedOut = false;

    // A pipe ends only when its last writer closes it, so a background process that inherited one
    // keeps this loop going up to the deadline, even after the child itself has ended.
    while (open[0] || open[1]) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            timedOut = true;
            break;
        }
        pollfd fds[2];
        // Maps a poll entry back to its stream: once standard output is done, fds[0] is standard
        // error and slot[0] is 1.
        int slot[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i) {
            if (!open[i]) continue;
            fds[count] = pollfd{pipes[i]->get(), POLLIN, 0};
            slot[count++] = i;
        }
        // Capped so that the count fits poll's int: 2.5 s left waits 1000 ms. It rounds down, so
        // with 0.4 ms left poll returns at once and the loop repeats until the deadline.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min<Clock::duration>(left, 1s));
        const int polled = ::poll(fds, count, static_cast<int>(wait.count()));
        if (polled < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t k = 0; k < count; ++k) {
            // A hang-up may come without POLLIN; the read then returns 0, which marks the stream
            // as done.
            if (fds[k].revents == 0) continue;
            const int i = slot[k];
            const ssize_t n = ::read(fds[k].fd, buffer.data(), buffer.size());
            if (n > 0) collected[i].append(buffer.data(), static_cast<size_t>(n));
            else if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            else open[i] = false;
        }
    }
    // After a time-out the child may still be writing: with no reader left it gets SIGPIPE or
    // EPIPE instead of blocking on a full pipe.
    outRead.reset();
    errRead.reset();

    bool ended = false;
    if (!timedOut) {
        // Both pipes are done, but the child may linger: the deadline still holds.
        auto step = 1ms;
        for (;;) {
            const int state = childEnded(pid);
            if (state != 0) {
                ended = state > 0;
                break;
            }
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(step, left));
            // Sleeps grow from 1, 2, 4 up to 64 ms and then stay at 100: a quick exit is noticed
            // soon, a slow one costs few wake-ups.
            step = std::min(step * 2, 100ms);
        }
    }
    if (timedOut) {
        ::kill(-pid, SIGTERM);
        const Clock::time_point graceEnds = Clock::now() + boundedSeconds(request.grace);
        // Only the child itself is awaited: once it has ended, SIGKILL follows without the rest of
        // the grace.
        while (!ended) {
            const int state = childEnded(pid);
            if (state > 0) ended = true;
            if (state != 0) break;
            const auto left = graceEnds - Clock::now();
            if (left <= Clock::duration::zero()) break;
            std::this_thread::sleep_for(std::min<Clock::duration>(left, 20ms));
        }
        // Also ends whatever the tool left running in its group.
        ::kill(-pid, SIGKILL);
    }

    int waitStatus = 0;
    bool reaped = false;
    for (;;) {
        // This wait has no deadline: by now the child has ended, was sent SIGKILL or cannot be
        // waited for.
        const pid_t r = ::waitpid(pid, &waitStatus, 0);
        if (r == pid) {
            reaped = true;
            break;
        }
        if (r < 0 && errno == EINTR) continue;
        break;
    }

    ProcessRun result;
    // A child killed by SIGKILL gives 128 + 9 = 137. One that catches SIGTERM and exits gives its
    // own code, so only `timedOut` reliably tells of a time-out.
    if (!reaped) result.status = ProcessRun::unknownStatus;
    else if (WIFSIGNALED(waitStatus)) result.status = 128 + WTERMSIG(waitStatus);
    else result.status = WEXITSTATUS(waitStatus);
    result.output = std::move(collected[0]);
    result.error = std::move(collected[1]);
    result.timedOut = timedOut;
    return result;
}

}  // namespace marrowfen::Platform
