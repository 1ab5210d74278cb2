#include "platform/process_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/process_table.h"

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

// ---------- the runs in progress and their descendants ----------

// A run's program, and the descendants seen while it ran: a process that leaves the program's
// group or session and whose parent then ends is reparented to us (we are a subreaper) and
// found again by these.
struct ActiveRun {
    ProcessEntry tool;
    std::vector<ProcessEntry> seen;
};

constexpr size_t maxSeen = 4096;

// Never destroyed: runs may still be under way on other threads while the program exits.
std::mutex& runsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Under runsLock.
std::vector<ActiveRun*>& activeRuns() {
    static auto* runs = new std::vector<ActiveRun*>;
    return *runs;
}

void becomeSubreaper() {
    static std::once_flag once;
    std::call_once(once, [] { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); });
}

bool isActiveTool(pid_t pid) {
    for (const ActiveRun* run : activeRuns())
        if (run->tool.pid == pid) return true;
    return false;
}

bool seenBy(const ProcessEntry& process, const ActiveRun& run) {
    for (const ProcessEntry& s : run.seen)
        if (s.sameProcess(process)) return true;
    return false;
}

// An orphan tied to `run`: seen in its tree, or in the session or group of its program or of
// a process seen in its tree (a session or group id stays reserved while any member lives).
bool tiedTo(const ProcessEntry& orphan, const ActiveRun& run) {
    if (orphan.session == run.tool.pid || orphan.group == run.tool.pid) return true;
    for (const ProcessEntry& s : run.seen)
        if (s.sameProcess(orphan) || orphan.session == s.pid || orphan.group == s.pid) return true;
    return false;
}

// Under runsLock. The program's tree, and the orphans of ours that belong to the run with
// their trees. An orphan that leads a session of its own and started after the program
// belongs to the run unless another run claims it; one no run can claim (what a detached
// launch of some other part of the program left) is never touched.
std::vector<ProcessEntry> descendants(const ActiveRun& run, const std::vector<ProcessEntry>& table) {
    const pid_t self = ::getpid();
    std::unordered_map<pid_t, std::vector<size_t>> children;
    for (size_t i = 0; i < table.size(); ++i) children[table[i].parent].push_back(i);

    std::vector<char> in(table.size(), 0);
    std::vector<size_t> queue;
    const auto take = [&](size_t i) {
        if (in[i]) return;
        in[i] = 1;
        queue.push_back(i);
        while (!queue.empty()) {
            const size_t at = queue.back();
            queue.pop_back();
            for (size_t child : children[table[at].pid])
                if (!in[child] && !isActiveTool(table[child].pid)) {
                    in[child] = 1;
                    queue.push_back(child);
                }
        }
    };
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].sameProcess(run.tool)) take(i);

    std::vector<size_t> orphans;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].parent == self && !isActiveTool(table[i].pid)) orphans.push_back(i);
    for (size_t i : orphans) {
        const ProcessEntry& orphan = table[i];
        bool mine = tiedTo(orphan, run);
        if (!mine && orphan.session == orphan.pid && orphan.start >= run.tool.start) {
            mine = true;
            for (const ActiveRun* other : activeRuns())
                if (other != &run && tiedTo(orphan, *other)) mine = false;
        }
        if (mine) take(i);
    }
    // Orphans in the session or group of one found so far, until no more turn up.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i : orphans) {
            if (in[i]) continue;
            for (size_t j = 0; j < table.size(); ++j) {
                if (!in[j] || (table[i].session != table[j].pid && table[i].group != table[j].pid)) continue;
                take(i);
                grew = true;
                break;
            }
        }
    }
    std::vector<ProcessEntry> found;
    for (size_t i = 0; i < table.size(); ++i)
        if (in[i] && !table[i].sameProcess(run.tool)) found.push_back(table[i]);
    return found;
}

std::vector<ProcessEntry> currentDescendants(ActiveRun& run) {
    std::vector<ProcessEntry> table = listProcesses();
    std::lock_guard guard(runsLock());
    std::vector<ProcessEntry> found = descendants(run, table);
    for (const ProcessEntry& process : found)
        if (run.seen.size() < maxSeen && !seenBy(process, run)) run.seen.push_back(process);
    return found;
}

// Clock ticks since boot, as /proc gives start times.
uint64_t ticksSinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto perSecond = static_cast<uint64_t>(::sysconf(_SC_CLK_TCK));
    return static_cast<uint64_t>(now.tv_sec) * perSecond + static_cast<uint64_t>(now.tv_nsec) * perSecond / 1'000'000'000;
}

// Reaps the orphans reparented to us that have ended, but no program of a run in progress
// (its own run waits for it), and none younger than a second: a detached launch elsewhere in
// the program waits for its own short-lived intermediate child at once.
void reapEndedOrphans() {
    const std::vector<ProcessEntry> table = listProcesses();
    const pid_t self = ::getpid();
    const uint64_t now = ticksSinceBoot();
    const auto second = static_cast<uint64_t>(::sysconf(_SC_CLK_TCK));
    std::lock_guard guard(runsLock());
    for (const ProcessEntry& process : table) {
        if (process.parent != self || process.state != 'Z' || isActiveTool(process.pid)) continue;
        if (process.start + second > now) continue;
        ::waitpid(process.pid, nullptr, WNOHANG);
    }
}

// Registers the run for as long as it lives.
class RunRegistration {
public:
    explicit RunRegistration(ActiveRun& run) : run_(run) { activeRuns().push_back(&run_); }  // under runsLock
    ~RunRegistration() {
        std::lock_guard guard(runsLock());
        auto& runs = activeRuns();
        runs.erase(std::remove(runs.begin(), runs.end(), &run_), runs.end());
    }
    RunRegistration(const RunRegistration&) = delete;
    RunRegistration& operator=(const RunRegistration&) = delete;

private:
    ActiveRun& run_;
};

// Ends the program's group and every descendant: SIGTERM, up to `grace` for the program to
// go, then SIGKILL, again while descendants keep starting others. Returns those it ended.
std::vector<ProcessEntry> endRun(ActiveRun& run, double grace) {
    const pid_t pid = run.tool.pid;
    ::kill(-pid, SIGTERM);
    std::vector<ProcessEntry> ended = currentDescendants(run);
    for (const ProcessEntry& process : ended) signalProcess(process, SIGTERM);
    const Clock::time_point graceEnds = Clock::now() + boundedSeconds(grace);
    for (;;) {
        if (childEnded(pid) != 0) break;
        const auto left = graceEnds - Clock::now();
        if (left <= Clock::duration::zero()) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, 20ms));
    }
    // Also ends whatever the tool left running in its group.
    ::kill(-pid, SIGKILL);
    for (int round = 0; round < 20; ++round) {
        std::vector<ProcessEntry> living;
        for (const ProcessEntry& process : currentDescendants(run)) {
            if (process.state != 'Z') living.push_back(process);
            const bool known = std::any_of(ended.begin(), ended.end(),
                                           [&](const ProcessEntry& e) { return e.sameProcess(process); });
            if (!known) ended.push_back(process);
        }
        if (living.empty()) break;
        for (const ProcessEntry& process : living) signalProcess(process, SIGKILL);
        std::this_thread::sleep_for(5ms);
    }
    return ended;
}

// Once the program is reaped, what it left is ours: reaps the descendants a run ended, each
// as soon as it has become our child (its parent may be ending too), for up to a second.
void reapKilled(const std::vector<ProcessEntry>& killed) {
    const pid_t self = ::getpid();
    const Clock::time_point reapEnds = Clock::now() + 1s;
    for (const ProcessEntry& process : killed) {
        for (;;) {
            const auto now = readProcess(process.pid);
            if (!now || !now->sameProcess(process)) break;
            if (now->parent == self && ::waitpid(process.pid, nullptr, WNOHANG) == process.pid) break;
            if (Clock::now() > reapEnds) break;
            std::this_thread::sleep_for(2ms);
        }
    }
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
    bool prepared = posix_spawn_file_actions_addopen(fa, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                    posix_spawn_file_actions_adddup2(fa, outWrite.get(), 1) == 0 &&
                    posix_spawn_file_actions_adddup2(fa, errWrite.get(), 2) == 0;
    // Descriptors other libraries opened without close-on-exec must not reach the tool either.
    prepared = prepared && posix_spawn_file_actions_addclosefrom_np(fa, 3) == 0;

    // A session of its own, which also makes the child lead its own process group, so a
    // time-out reaches the tool's children; and no controlling terminal, so /dev/tty opens
    // nothing. The child starts with no blocked signals and default actions, whatever this
    // thread or process set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    prepared = prepared &&
               posix_spawnattr_setflags(sa, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setsigmask(sa, &none) == 0 && posix_spawnattr_setsigdefault(sa, &all) == 0;
    if (!prepared) return std::nullopt;

    std::vector<std::string> argStorage;
    argStorage.reserve(request.arguments.size() + 1);
    argStorage.push_back(request.program);
    argStorage.insert(argStorage.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStorage) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStorage;
    envStorage.reserve(request.environment.size());
    for (const auto& [name, value] : request.environment) envStorage.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);

    becomeSubreaper();
    ActiveRun run;
    std::optional<RunRegistration> registration;
    pid_t pid = -1;
    int spawned = 0;
    {
        // Registered before any other run's reaping can see the child.
        std::lock_guard guard(runsLock());
        spawned = posix_spawn(&pid, request.program.c_str(), fa, sa, argv.data(), envp.data());
        if (spawned == 0) {
            run.tool.pid = pid;
            registration.emplace(run);
        }
    }
    outWrite.reset();
    errWrite.reset();
    if (spawned != 0) return std::nullopt;
    // The child is not reaped before the end, so its stat stays readable.
    if (const auto tool = readProcess(pid)) {
        std::lock_guard guard(runsLock());
        run.tool = *tool;
    }

    const Clock::time_point deadline = Clock::now() + boundedSeconds(request.timeout);
    std::string collected[2];
    Descriptor* pipes[2] = {&outRead, &errRead};
    bool open[2] = {true, true};
    std::vector<char> buffer(65536);
    bool timedOut = false;
    bool limitPassed = false;
    // Looks at the program's descendants while they are still linked to it: often at first,
    // when tools start their helpers, then four times a second.
    Clock::duration lookEvery = 10ms;
    Clock::time_point nextLook = Clock::now();

    while ((open[0] || open[1]) && !limitPassed) {
        if (Clock::now() >= nextLook) {
            currentDescendants(run);
            nextLook = Clock::now() + lookEvery;
            lookEvery = std::min<Clock::duration>(lookEvery * 2, 250ms);
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            timedOut = true;
            break;
        }
        pollfd fds[2];
        int slot[2];
        nfds_t count = 0;
        for (int i = 0; i < 2; ++i) {
            if (!open[i]) continue;
            fds[count] = pollfd{pipes[i]->get(), POLLIN, 0};
            slot[count++] = i;
        }
        // Never negative, which poll would take as "no time-out".
        const Clock::duration until = std::clamp<Clock::duration>(nextLook - Clock::now(), Clock::duration::zero(), left);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until);
        const int polled = ::poll(fds, count, static_cast<int>(wait.count()));
        if (polled < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t k = 0; k < count; ++k) {
            if (fds[k].revents == 0) continue;
            const int i = slot[k];
            const ssize_t n = ::read(fds[k].fd, buffer.data(), buffer.size());
            if (n > 0) {
                std::string& into = collected[i];
                const size_t room = request.outputLimit - std::min(request.outputLimit, into.size());
                const size_t take = std::min(room, static_cast<size_t>(n));
                // Grows by doubling, and straight to the limit once past half of it: a full
                // stream holds one buffer of the limit's size, and copying into it costs at
                // most half that again.
                if (into.size() + take > into.capacity()) {
                    const size_t doubled = std::max(into.capacity() * 2, into.size() + take);
                    into.reserve(doubled > request.outputLimit / 2 ? request.outputLimit : doubled);
                }
                into.append(buffer.data(), take);
                if (static_cast<size_t>(n) > room) limitPassed = true;
            } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            } else {
                open[i] = false;
            }
        }
    }
    outRead.reset();
    errRead.reset();

    if (!timedOut && !limitPassed) {
        // Both pipes are done, but the child may linger: the deadline still holds.
        auto step = 1ms;
        for (;;) {
            if (childEnded(pid) != 0) break;
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) {
                timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(step, left));
            step = std::min(step * 2, 100ms);
        }
    }
    std::vector<ProcessEntry> killed;
    if (timedOut || limitPassed) killed = endRun(run, request.grace);

    int waitStatus = 0;
    bool reaped = false;
    for (;;) {
        const pid_t r = ::waitpid(pid, &waitStatus, 0);
        if (r == pid) {
            reaped = true;
            break;
        }
        if (r < 0 && errno == EINTR) continue;
        break;
    }

    ProcessRun result;
    if (!reaped) result.status = ProcessRun::unknownStatus;
    else if (WIFSIGNALED(waitStatus)) result.status = 128 + WTERMSIG(waitStatus);
    else result.status = WEXITSTATUS(waitStatus);
    result.output = std::move(collected[0]);
    result.error = std::move(collected[1]);
    result.timedOut = timedOut;
    result.outputLimitPassed = limitPassed;
    registration.reset();
    reapKilled(killed);
    reapEndedOrphans();
    return result;
}

}  // namespace marrowfen::Platform
