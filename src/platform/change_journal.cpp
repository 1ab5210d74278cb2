#include "platform/change_journal.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/change_journal_run.h"
#include "platform/home_locations.h"
#include "platform/io_priority.h"
#include "platform/thread_priority.h"

namespace marrowfen {

using Journal::isInside;
using Journal::withoutTrailingSlashes;

namespace {

// Pause between two reads of the queue when no replay waits: far too short for the queue to
// fill (that would take most of a million events a second).
constexpr int batchMilliseconds = 20;

// Time without events after which new folders get their watches and freed memory goes back.
constexpr int quietMilliseconds = 2000;

size_t userWatchLimit() {
    std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
    long long limit = 0;
    if (in >> limit && limit > 0) return static_cast<size_t>(limit);
    return 8192;  // the kernel's smallest default
}

}  // namespace

ChangeJournal::Run::~Run() {
    if (inotifyFd >= 0) close(inotifyFd);
    if (wakeFd >= 0) close(wakeFd);
    if (mountsFd >= 0) close(mountsFd);
}

// Stops the watcher and waits for it; replays still holding the run see it stopping.
void ChangeJournal::Run::finish() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        changed.notify_all();
    }
    if (wakeFd >= 0) wake();
    if (thread.joinable()) thread.join();
}

void ChangeJournal::Run::wake() const {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
}

bool ChangeJournal::Run::isStopping() const {
    std::lock_guard lock(mutex);
    return stopping;
}

uint64_t ChangeJournal::Run::record(const std::string& path, bool tree) {
    if (tree) ++treesRecorded;
    std::lock_guard lock(mutex);
    const uint64_t epochs = records.epochsBegun();
    const uint64_t recorded = records.record(path, tree);
    if (records.epochsBegun() != epochs) watches.clearMirrors();
    return recorded;
}

void ChangeJournal::Run::forget(const std::string& path) {
    std::lock_guard lock(mutex);
    released += records.forget(path);
}

void ChangeJournal::Run::markUnwatched(const std::string& path) {
    std::lock_guard lock(mutex);
    records.markUnwatched(path);
}

void ChangeJournal::Run::forgetUnwatchedBelow(const std::string& path) {
    std::lock_guard lock(mutex);
    records.forgetUnwatchedBelow(path);
}

bool ChangeJournal::Run::hasUnwatchedBelow(const std::string& path) const {
    std::lock_guard lock(mutex);
    return records.hasUnwatchedBelow(path);
}

void ChangeJournal::Run::loseRoot() {
    std::lock_guard lock(mutex);
    rootGone = true;
    changed.notify_all();
}

// Hands the memory of forgotten folders back once enough of it has gathered, or (`idle`) once
// things have gone quiet.
void ChangeJournal::Run::returnMemory(bool idle) {
    if (released < (idle ? 1 : 4096)) return;
    released = 0;
    watches.compact();
    {
        std::lock_guard lock(mutex);
        records.compact();
    }
    malloc_trim(0);
}

// Reads and handles every event queued so far.
void ChangeJournal::Run::drain() {
    draining = true;
    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t n = read(inotifyFd, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            settleMoves();
            returnMemory();
            draining = false;
            return;
        }
        // The kernel pads each record so the next one stays aligned.
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            handle(*event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void ChangeJournal::Run::serveSyncs() {
    uint64_t target;
    {
        std::lock_guard lock(mutex);
        if (held) return;
        target = syncRequested;
    }
    drain();
    // A mount made before the request may not have woken this thread yet.
    pollfd mounts{mountsFd, POLLPRI, 0};
    if (mountsFd >= 0 && poll(&mounts, 1, 0) > 0 && (mounts.revents & (POLLPRI | POLLERR))) mountsChanged();
    if (rewatchPending) cover();
    runPendingWalks();
    std::lock_guard lock(mutex);
    syncServed = std::max(syncServed, target);
    changed.notify_all();
}

void ChangeJournal::Run::main() {
    // As gentle as the scan: on a busy machine this thread waits, and if its queue overflows the
    // next scan reads everything.
    Platform::nameCurrentThread("Marrowfen journal");
    Platform::makeCurrentThreadIdle();
    const Platform::IdleIOPriority idleIO(true);
    struct statx info {};
    if (statx(AT_FDCWD, root.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_MNT_ID, &info) == 0 &&
        S_ISDIR(info.stx_mode)) {
        rootMount = Platform::mountIdentity(info);
        if (char resolved[PATH_MAX]; realpath(root.c_str(), resolved)) realRoot = resolved;
        mountPoints = Journal::readMountTable(mountsFd);
        scopeMounts = Platform::mountsOnTheWay(root, home);
        cover();
    }
    while (true) {
        bool hold;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            hold = held;
        }
        pollfd fds[3] = {{wakeFd, POLLIN, 0}, {mountsFd, POLLPRI, 0}, {inotifyFd, POLLIN, 0}};
        // New folders are watched once things have been quiet for a while, if no identifier
        // asked for them sooner.
        const bool waiting = !hold && (!pendingWalks.empty() || released > 0);
        const int ready = poll(fds, hold ? 2 : 3, waiting ? quietMilliseconds : -1);
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0) {
            runPendingWalks();
            returnMemory(true);
        }
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = read(wakeFd, &count, sizeof count);
        }
        if (fds[1].revents & (POLLPRI | POLLERR)) {
            if (!hold) drain();  // events from before the change first
            mountsChanged();
        }
        if (!hold) serveSyncs();
        if (!hold && !(fds[0].revents & POLLIN)) {
            // Let a burst gather before reading again (the kernel folds repeated events of one
            // file); a waiting replay wakes this at once.
            pollfd waitForReplay{wakeFd, POLLIN, 0};
            poll(&waitForReplay, 1, batchMilliseconds);
        }
    }
    std::lock_guard lock(mutex);
    changed.notify_all();
}

ChangeJournal::ChangeJournal() : ChangeJournal(Options{}) {}

ChangeJournal::ChangeJournal(Options options) : options_(options) {}

ChangeJournal::~ChangeJournal() { stop(); }

ChangeJournal& ChangeJournal::shared() {
    // Never destroyed: a scan thread still replaying when the process exits must not meet a
    // journal that static destruction has already taken apart.
    static ChangeJournal* journal = new ChangeJournal;
    return *journal;
}

std::shared_ptr<ChangeJournal::Run> ChangeJournal::current() const {
    std::lock_guard lock(mutex_);
    return run_;
}

bool ChangeJournal::start(const std::string& root) {
    const size_t maxEntries = std::max<size_t>(options_.maxEntries, 1);
    uint32_t epoch;
    {
        std::lock_guard lock(mutex_);
        epoch = Journal::freshEpoch(lastEpoch_);
        lastEpoch_ = epoch;
    }
    auto run = std::make_shared<Run>(epoch, maxEntries);
    run->root = withoutTrailingSlashes(root);
    run->home = options_.home ? *options_.home : Platform::homeFolder();
    const size_t limit = userWatchLimit();
    const size_t budget = options_.watchBudget
                              ? *options_.watchBudget
                              : static_cast<size_t>(std::floor(static_cast<double>(limit) *
                                                               std::clamp(options_.watchShare, 0.0, 1.0)));
    // Never the whole limit: other programs need watches too.
    run->budget = std::min(budget, limit > 1 ? limit - 1 : 0);
    run->inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    run->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    run->mountsFd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);  // without it, mount changes go unseen

    std::shared_ptr<Run> previous;
    bool started = false;
    {
        std::lock_guard lock(mutex_);
        previous = std::move(run_);
        run_.reset();
        if (run->inotifyFd >= 0 && run->wakeFd >= 0) {
            try {
                run->thread = std::thread([raw = run.get()] { raw->main(); });
                run_ = run;
                started = true;
            } catch (const std::system_error&) {
            }
        }
    }
    if (previous) previous->finish();
    return started;
}

bool ChangeJournal::retarget(const std::string& root) {
    if (auto run = current(); run && run->root == withoutTrailingSlashes(root)) {
        std::lock_guard lock(run->mutex);
        // A run that lost its root (moved away, replaced) is started over.
        if (!run->rootGone) return true;
    }
    return start(root);
}

void ChangeJournal::stop() {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(mutex_);
        run = std::move(run_);
        run_.reset();
    }
    if (run) run->finish();
}

ChangeJournal::Stats ChangeJournal::stats() const {
    Stats stats;
    auto run = current();
    if (!run) return stats;
    std::lock_guard lock(run->mutex);
    stats.root = run->root;
    stats.covering = run->covering && !run->rootGone;
    stats.watches = run->watchCount;
    stats.budget = run->budget;
    stats.unwatched = run->records.unwatchedCount();
    stats.remembered = run->records.size();
    stats.overflows = run->records.overflows();
    return stats;
}

uint64_t ChangeJournal::currentEventID() {
    auto run = current();
    if (!run) return 0;
    std::unique_lock lock(run->mutex);
    // Changes in new folders are seen only once they are watched.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (run->walksPending > 0 && !run->held && !run->stopping && !run->rootGone) {
        const uint64_t request = ++run->syncRequested;
        lock.unlock();
        run->wake();
        lock.lock();
        if (!run->changed.wait_until(lock, deadline, [&] {
                return run->syncServed >= request || run->stopping || run->rootGone || run->held;
            }))
            return 0;
    }
    if (!run->covering || run->rootGone || run->walksPending > 0) return 0;
    return run->records.handOut();
}

bool ChangeJournal::replay(uint64_t since, std::string_view under, Clock::time_point deadline,
                           const std::function<void(const ChangeEvent&)>& sink) {
    auto run = current();
    if (!run) return false;
    const std::string scope = withoutTrailingSlashes(std::string(under));
    auto unreliable = [&] { return run->records.unreliable(since, scope, run->root, run->rootGone); };

    std::vector<ChangeEvent> events;
    {
        std::unique_lock lock(run->mutex);
        if (run->stopping) return false;
        if (uint32_t flags = unreliable(); flags == 0) {
            // Catch up with everything the kernel queued before this call.
            const uint64_t request = ++run->syncRequested;
            lock.unlock();
            run->wake();
            lock.lock();
            const bool caughtUp = run->changed.wait_until(lock, deadline, [&] {
                return run->syncServed >= request || run->stopping || run->rootGone;
            });
            if (!caughtUp || run->stopping) return true;  // no end of history: unreliable
        }
        if (uint32_t flags = unreliable(); flags != 0) {
            events.push_back({scope, flags});
        } else {
            run->records.collect(since, scope, events);
        }
        events.push_back({{}, ChangeFlags::historyDone});
    }
    for (const ChangeEvent& event : events) sink(event);
    return true;
}

void ChangeJournal::holdEventsForTesting(bool hold) {
    auto run = current();
    if (!run) return;
    {
        std::lock_guard lock(run->mutex);
        run->held = hold;
    }
    run->wake();
}

}  // namespace marrowfen
