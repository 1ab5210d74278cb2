#include "platform/change_journal.h"

#include <dirent.h>
#include <malloc.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/home_locations.h"
#include "platform/io_priority.h"
#include "platform/mount_identity.h"
#include "platform/path_text.h"
#include "platform/thread_priority.h"
#include "platform/volume_name.h"

namespace marrowfen {

namespace {

constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

constexpr uint64_t sequenceLimit = (uint64_t{1} << 32) - 1;

// Folders walked between two looks at the event queue during a long walk.
constexpr size_t drainEvery = 256;

// Pause between two reads of the queue when no replay waits: far too short for the queue to
// fill (that would take most of a million events a second).
constexpr int batchMilliseconds = 20;

// Time without events after which new folders get their watches and freed memory goes back.
constexpr int quietMilliseconds = 2000;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// True when `path` is `root` or below it; both without trailing slashes except "/".
bool isInside(std::string_view path, std::string_view root) {
    if (path == root) return true;
    if (root == "/") return path.starts_with('/');
    return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

size_t userWatchLimit() {
    std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
    long long limit = 0;
    if (in >> limit && limit > 0) return static_cast<size_t>(limit);
    return 8192;  // the kernel's smallest default
}

uint32_t freshEpoch(uint32_t avoid) {
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}() ^
                                  static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
    std::lock_guard lock(mutex);
    uint32_t epoch = 0;
    while (epoch == 0 || epoch == avoid) epoch = static_cast<uint32_t>(generator());
    return epoch;
}

}  // namespace

struct ChangeJournal::Run {
    struct Entry {
        uint64_t directorySeq = 0;  // last time the folder's own entries changed
        uint64_t treeSeq = 0;       // last time everything below it had to be read again
    };

    struct Watch {
        int parent = -1;   // -1 for the root; movedAway while moved and not yet met again
        std::string name;  // entry name; the root's full path for the root
        std::vector<int> children;
        Platform::MountIdentity mount;  // the mount the folder lies on
        // Mirrors of what was recorded, so that repeats cost no path and no lock: the folder's
        // own records, and the newest tree record found on it or above it.
        uint64_t directorySeq = 0;
        uint64_t treeSeq = 0;
        uint64_t coverSeq = 0;
        uint64_t uncoveredAt = 0;  // treesRecorded when no cover was found above (not valid at 0)
    };

    static constexpr int movedAway = -2;

    struct PendingMove {
        int wd = -1;
        std::string from;  // the folder's former path
    };

    // Fixed at start.
    std::string root;
    std::string home;  // the mounts on the way to it that hold its file system are watched too
    size_t budget = 0;
    size_t maxEntries = 0;
    int inotifyFd = -1;
    int wakeFd = -1;
    int mountsFd = -1;  // the mount table, readable again whenever it changes
    std::thread thread;

    // Watcher thread only.
    std::unordered_map<int, Watch> watches;
    int rootWd = -1;
    Platform::MountIdentity rootMount;
    std::vector<Platform::ScopeMount> scopeMounts;  // entered as the scanner enters them
    std::string realRoot;                             // the root with links resolved, as mounts name it
    std::map<uint64_t, std::string> mountPoints;      // by mount id
    std::unordered_map<uint64_t, bool> subfolderCounting;  // by device: see countsSubfolders
    bool draining = false;  // events are being handled
    bool rewatchPending = false;  // a queue overflow may have lost folder events
    std::unordered_map<uint32_t, PendingMove> pendingMoves;  // by the move's cookie
    // New folders not watched yet, by parent watch and name: recorded whole, so no replay needs
    // their events until the next identifier is handed out, which waits for them. Watching a
    // folder of a burst once it is complete spares the events of everything made in it.
    std::vector<std::pair<int, std::string>> pendingWalks;
    uint64_t treesRecorded = 1;  // changes whenever a tree is recorded
    size_t released = 0;         // entries and watches given up since memory was last returned

    // Shared, under `mutex`.
    mutable std::mutex mutex;
    std::condition_variable changed;
    uint32_t epoch = 0;
    uint64_t seq = 0;
    // Sequence of the last identifier handed out. Written under `mutex`; the watcher also reads
    // it without, to skip repeats: a stale (lower) value only makes it record more.
    std::atomic<uint64_t> handedOut = 0;
    bool covering = false;
    bool rootGone = false;
    bool stopping = false;
    bool held = false;
    uint64_t overflowSeq = 0;  // last queue overflow
    uint64_t overflows = 0;
    uint64_t floorSeq = 0;     // changes up to here were forgotten
    std::unordered_map<std::string, Entry> entries;
    std::set<std::string> unwatched;
    size_t watchCount = 0;
    size_t walksPending = 0;  // pendingWalks.size()
    uint64_t syncRequested = 0;
    uint64_t syncServed = 0;

    // Stops the watcher and waits for it; replays still holding the run see it stopping.
    void finish() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        if (wakeFd >= 0) wake();
        if (thread.joinable()) thread.join();
    }

    ~Run() {
        if (inotifyFd >= 0) close(inotifyFd);
        if (wakeFd >= 0) close(wakeFd);
        if (mountsFd >= 0) close(mountsFd);
    }

    void wake() const {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
    }

    // --- the shared record (caller holds `mutex`) ---

    uint64_t nextSeq() {
        if (seq + 1 >= sequenceLimit) {
            // Identifiers would wrap: start a new epoch, so every earlier one reads as foreign.
            epoch = freshEpoch(epoch);
            seq = 0;
            handedOut = 0;
            for (auto& [wd, watch] : watches) watch.directorySeq = watch.treeSeq = watch.coverSeq = 0;
            overflowSeq = 0;
            floorSeq = 0;
            entries.clear();
        }
        return ++seq;
    }

    void forgetOldest() {
        // Forget the older half at once, so this stays rare.
        std::vector<uint64_t> ages;
        ages.reserve(entries.size());
        for (const auto& [path, entry] : entries) ages.push_back(std::max(entry.directorySeq, entry.treeSeq));
        auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
        std::nth_element(ages.begin(), middle, ages.end());
        const uint64_t cutoff = *middle;
        std::erase_if(entries, [cutoff](const auto& item) {
            return std::max(item.second.directorySeq, item.second.treeSeq) <= cutoff;
        });
        floorSeq = std::max(floorSeq, cutoff);
    }

    // Returns the record's sequence.
    uint64_t record(const std::string& path, bool tree) {
        if (tree) ++treesRecorded;
        std::lock_guard lock(mutex);
        Entry& entry = entries[path];
        uint64_t& slot = tree ? entry.treeSeq : entry.directorySeq;
        // Already newer than every identifier handed out: a repeat changes nothing for any replay.
        if (slot > handedOut) return slot;
        slot = nextSeq();
        const uint64_t recorded = slot;
        if (entries.size() > maxEntries) forgetOldest();
        return recorded;
    }

    // A folder that no longer exists needs no record: its parent's, newer or newer than every
    // identifier handed out, makes every replay read the parent again.
    void forget(const std::string& path) {
        std::lock_guard lock(mutex);
        released += entries.erase(path);
    }

    void markUnwatched(const std::string& path) {
        std::lock_guard lock(mutex);
        unwatched.insert(path);
    }

    void forgetUnwatchedBelow(const std::string& path) {
        std::lock_guard lock(mutex);
        auto it = unwatched.lower_bound(path);
        while (it != unwatched.end() && isInside(*it, path)) it = unwatched.erase(it);
    }

    // --- watches (watcher thread) ---

    // The folder's path, or nothing when its chain of watches no longer reaches the root.
    std::optional<std::string> pathOf(int wd) const {
        std::vector<const std::string*> names;
        auto it = watches.find(wd);
        while (true) {
            if (it == watches.end() || it->second.parent == movedAway) return std::nullopt;
            names.push_back(&it->second.name);
            if (it->second.parent < 0) break;
            it = watches.find(it->second.parent);
        }
        size_t length = 0;
        for (const std::string* name : names) length += name->size() + 1;
        std::string path;
        path.reserve(length);
        path = *names.back();
        for (auto name = names.rbegin() + 1; name != names.rend(); ++name) {
            if (path.empty() || path.back() != '/') path += '/';
            path += **name;
        }
        return path;
    }

    void setWatchCount() {
        std::lock_guard lock(mutex);
        watchCount = watches.size();
    }

    void detach(int wd) {
        auto it = watches.find(wd);
        if (it == watches.end() || it->second.parent < 0) return;
        auto parent = watches.find(it->second.parent);
        if (parent != watches.end()) std::erase(parent->second.children, wd);
    }

    // Drops a watch and every watch below it; `release` also gives them back to the kernel.
    void dropWatchTree(int wd, bool release) {
        detach(wd);
        std::vector<int> stack{wd};
        while (!stack.empty()) {
            const int current = stack.back();
            stack.pop_back();
            auto it = watches.find(current);
            if (it == watches.end()) continue;
            stack.insert(stack.end(), it->second.children.begin(), it->second.children.end());
            if (release) inotify_rm_watch(inotifyFd, current);
            watches.erase(it);
            ++released;
        }
        setWatchCount();
    }

    // True when a tree recorded on the folder or above it is newer than every identifier handed
    // out (`out`): every replay that could be asked for reads the folder whole anyway.
    bool covered(Watch& watch, uint64_t out) {
        if (watch.treeSeq > out || watch.coverSeq > out) return true;
        if (watch.uncoveredAt == treesRecorded) return false;  // no tree recorded since the last look
        for (int p = watch.parent; p >= 0;) {
            auto it = watches.find(p);
            if (it == watches.end()) break;
            const uint64_t cover = std::max(it->second.treeSeq, it->second.coverSeq);
            if (cover > out) {
                watch.coverSeq = cover;
                return true;
            }
            p = it->second.parent;
        }
        watch.uncoveredAt = treesRecorded;
        return false;
    }

    // Records the folder of `wd` as changed (`tree`: to read whole), unless a record that every
    // replay would see is there already.
    void recordWatched(int wd, const std::string& path, bool tree) {
        auto it = watches.find(wd);
        if (it == watches.end()) {
            record(path, tree);
            return;
        }
        Watch& watch = it->second;
        const uint64_t out = handedOut.load(std::memory_order_acquire);
        if (covered(watch, out) || (!tree && watch.directorySeq > out)) return;
        // (A new epoch started by record() clears every mirror; this one then takes the new value.)
        (tree ? watch.treeSeq : watch.directorySeq) = record(path, tree);
    }

    // Moved folders not met again under a new name by the end of a batch left the root.
    void settleMoves() {
        for (auto& [cookie, move] : pendingMoves) {
            dropWatchTree(move.wd, true);
            forgetUnwatchedBelow(move.from);
        }
        pendingMoves.clear();
    }

    // Hands the memory of forgotten folders back once enough of it has gathered, or (`idle`)
    // once things have gone quiet.
    void returnMemory(bool idle = false) {
        if (released < (idle ? 1 : 4096)) return;
        released = 0;
        if (watches.bucket_count() > 4 * watches.size() + 1024) watches.rehash(0);
        {
            std::lock_guard lock(mutex);
            if (entries.bucket_count() > 4 * entries.size() + 1024) entries.rehash(0);
        }
        malloc_trim(0);
    }

    int childNamed(int parentWd, std::string_view name) const {
        auto it = watches.find(parentWd);
        if (it == watches.end()) return -1;
        for (int child : it->second.children) {
            auto found = watches.find(child);
            if (found != watches.end() && found->second.name == name) return child;
        }
        return -1;
    }

    enum class Added { watched, unwatched, skipped };

    // Adds the watch of one folder. Unwatched: over budget or the user's limit, so the folder
    // is reported as a tree from now on. Skipped: gone, unreadable or not a folder.
    std::pair<Added, int> addWatch(int parentWd, std::string_view name, const std::string& path,
                                   const Platform::MountIdentity& mount) {
        if (watches.size() >= budget) return {Added::unwatched, -1};
        // The root itself may be a link, followed as the scanner follows it.
        const uint32_t mask = parentWd < 0 ? watchMask & ~IN_DONT_FOLLOW : watchMask;
        const int wd = inotify_add_watch(inotifyFd, path.c_str(), mask);
        if (wd < 0) return {errno == ENOSPC ? Added::unwatched : Added::skipped, -1};
        auto [it, inserted] = watches.try_emplace(wd);
        if (!inserted) detach(wd);  // the same folder met again under a new name
        it->second.parent = parentWd;
        it->second.name = std::string(name);
        it->second.mount = mount;
        if (parentWd >= 0) {
            auto parent = watches.find(parentWd);
            if (parent != watches.end() && std::find(parent->second.children.begin(), parent->second.children.end(),
                                                     wd) == parent->second.children.end())
                parent->second.children.push_back(wd);
        }
        return {Added::watched, wd};
    }

    // The mount of the folder `name` of `dirFd` (at `path`, below a folder on `parentMount`)
    // when the scanner enters it: a folder on the same mount, or a mount of the scope at its
    // place. Nothing for anything else (not a folder, another file system or mount).
    // `links`, when given, takes the folder's link count.
    std::optional<Platform::MountIdentity> entered(int dirFd, const char* name, const std::string& path,
                                                   const Platform::MountIdentity& parentMount,
                                                   uint32_t* links = nullptr) const {
        struct statx info {};
        if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
                  STATX_TYPE | STATX_MNT_ID | STATX_NLINK, &info) != 0)
            return std::nullopt;
        if (!S_ISDIR(info.stx_mode)) return std::nullopt;
        if (links) *links = info.stx_nlink;
        const Platform::MountIdentity mount = Platform::mountIdentity(info);
        if (mount.sameMount(parentMount)) return parentMount;
        for (const Platform::ScopeMount& scope : scopeMounts)
            if (scope.path == path && mount.sameMount(scope.mount)) return mount;
        return std::nullopt;
    }

    Platform::MountIdentity mountOf(int wd) const {
        auto it = watches.find(wd);
        return it == watches.end() ? rootMount : it->second.mount;
    }

    // Watches the folder `name` of `parentWd` (at `path`) and every folder below it, breadth
    // first, so that a budget that runs out leaves the deepest folders unwatched.
    void watchTree(int parentWd, std::string_view name, const std::string& path, const Platform::MountIdentity& mount) {
        WalkQueue queue;
        enqueue(queue, parentWd, name, path, mount);
        walk(std::move(queue));
    }

    using WalkQueue = std::deque<std::pair<int, std::string>>;

    // `leaf`: the folder looked like one with no subfolders before its watch was added; read
    // only when that no longer holds once the watch is there (a folder made later has an event).
    int enqueue(WalkQueue& queue, int parentWd, std::string_view name, const std::string& path,
                const Platform::MountIdentity& mount, const std::function<bool()>& leaf = {}) {
        auto [added, wd] = addWatch(parentWd, name, path, mount);
        if (added == Added::watched && !(leaf && leaf())) queue.emplace_back(wd, path);
        else if (added == Added::unwatched) markUnwatched(path);
        return wd;
    }

    // True when a folder's link count tells how many subfolders it has (two links: none), as
    // on the file systems where it is known to: elsewhere every folder is read.
    bool countsSubfolders(const std::string& path, uint64_t device) {
        auto it = subfolderCounting.find(device);
        if (it == subfolderCounting.end()) {
            struct statfs info {};
            const bool counts = statfs(path.c_str(), &info) == 0 &&
                                (info.f_type == EXT4_SUPER_MAGIC || info.f_type == XFS_SUPER_MAGIC ||
                                 info.f_type == TMPFS_MAGIC);
            it = subfolderCounting.emplace(device, counts).first;
        }
        return it->second;
    }

    static bool hasNoSubfolders(int dirFd, const char* name) {
        struct statx info {};
        return statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_NLINK,
                     &info) == 0 &&
               S_ISDIR(info.stx_mode) && info.stx_nlink == 2;
    }

    void walk(WalkQueue queue) {
        size_t walked = 0;
        while (!queue.empty() && !isStopping()) {
            auto [wd, folder] = std::move(queue.front());
            queue.pop_front();
            const int noFollow = wd == rootWd ? 0 : O_NOFOLLOW;
            const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
            if (fd < 0) {
                notListed(folder, errno);
                continue;
            }
            const Platform::MountIdentity parentMount = mountOf(wd);
            // Listed straight from the kernel: no stream to allocate, no extra look at the folder.
            alignas(dirent64) char listing[32 * 1024];
            ssize_t n;
            while ((n = getdents64(fd, listing, sizeof listing)) > 0) {
                for (ssize_t offset = 0; offset < n;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(listing + offset);
                    offset += entry->d_reclen;
                    const std::string_view entryName = entry->d_name;
                    if (entryName == "." || entryName == "..") continue;
                    if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
                    std::string child = Platform::joinPath(folder, entryName);
                    uint32_t links = 0;
                    const auto mount = entered(fd, entry->d_name, child, parentMount, &links);
                    if (!mount) continue;
                    // Most folders of a deep tree hold no folders: watched, not read.
                    std::function<bool()> leaf;
                    if (links == 2 && countsSubfolders(child, mount->device))
                        leaf = [fd, name = entry->d_name] { return hasNoSubfolders(fd, name); };
                    enqueue(queue, wd, entryName, child, *mount, leaf);
                }
            }
            if (n < 0) markUnwatched(folder);  // the listing broke off: subfolders may be missing
            close(fd);
            // A walk outside event handling reads events in between, so a long first walk does
            // not let the queue overflow. A walk inside event handling must not: newer events
            // would be handled before older ones still in hand (an overflow is rebuilt instead).
            if (!draining && ++walked % drainEvery == 0) {
                setWatchCount();
                drain();
            }
        }
        setWatchCount();
    }

    // A folder that could not be listed: gone or unreadable, the scan cannot read it either. Out
    // of descriptors or memory, its subfolders would go unwatched unseen: it is read whole instead.
    void notListed(const std::string& folder, int error) {
        if (error == EMFILE || error == ENFILE || error == ENOMEM) markUnwatched(folder);
    }

    bool isStopping() const {
        std::lock_guard lock(mutex);
        return stopping;
    }

    // --- events (watcher thread) ---

    void handle(const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            std::lock_guard lock(mutex);
            overflowSeq = nextSeq();
            ++overflows;
            // Lost events may have created, moved or removed folders, so the watches no longer
            // match the tree: no identifier is handed out until they are rebuilt.
            covering = false;
            rewatchPending = true;
            return;
        }
        auto it = watches.find(event.wd);
        if (it == watches.end()) return;  // a watch already dropped
        const bool isRoot = event.wd == rootWd;
        if (event.mask & IN_IGNORED) {
            dropWatchTree(event.wd, false);
            if (isRoot) loseRoot();
            return;
        }
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
            // Other folders are handled through their parent's entry events.
            if (isRoot) loseRoot();
            return;
        }
        Watch& watch = it->second;
        const bool hasName = event.len > 0 && event.name[0] != '\0';
        const bool aboutFolder = !hasName || (event.mask & IN_ISDIR);
        if (!aboutFolder) {
            // The common case (a file made, written, removed, its attributes changed): nothing to
            // do when the folder's change is already on record for every replay. (A new hard link
            // also changes shares in folders that get no event: the scan that reads this folder
            // sees the link and reads everything.)
            const uint64_t out = handedOut.load(std::memory_order_acquire);
            if (watch.directorySeq > out || covered(watch, out)) return;
        }
        const std::optional<std::string> path = pathOf(event.wd);
        if (!path) {
            // A folder moved away whose new place is not known yet: that place is recorded whole
            // when the move arrives; a folder that left the root needs nothing.
            if (!underMove(event.wd)) record(root, true);
            return;
        }
        const std::string& folder = *path;
        if (!hasName) {
            // The folder's own attributes (permissions) decide what can be read below it.
            if (event.mask & IN_ATTRIB) {
                watchMissingBelow(event.wd, folder);
                recordWatched(event.wd, folder, true);
            }
            return;
        }
        const std::string_view name = event.name;
        const std::string child = Platform::joinPath(folder, name);
        recordWatched(event.wd, folder, false);
        if (event.mask & IN_ISDIR) {
            if (event.mask & (IN_MOVED_FROM | IN_DELETE)) dropPendingWalk(event.wd, name);
            if (event.mask & IN_MOVED_FROM) {
                const int childWd = childNamed(event.wd, name);
                if (childWd >= 0 && event.cookie != 0 && !hasUnwatchedBelow(child)) {
                    // Its watches stay good: the folder keeps them wherever it lands in the root.
                    detach(childWd);
                    watches[childWd].parent = movedAway;
                    if (auto [earlier, fresh] = pendingMoves.try_emplace(event.cookie, PendingMove{childWd, child});
                        !fresh) {
                        dropWatchTree(earlier->second.wd, true);
                        earlier->second = PendingMove{childWd, child};
                    }
                } else {
                    if (childWd >= 0) dropWatchTree(childWd, true);
                    forgetUnwatchedBelow(child);
                }
                forget(child);
            }
            if (event.mask & IN_DELETE) {
                const int childWd = childNamed(event.wd, name);
                if (childWd >= 0) dropWatchTree(childWd, true);
                forgetUnwatchedBelow(child);
                forget(child);
            }
            if (event.mask & IN_MOVED_TO) {
                // Watch first, then record: a scan that starts before the record sees it in its
                // replay, one that starts after has the watches.
                if (auto move = pendingMoves.find(event.cookie); move != pendingMoves.end()) {
                    attach(move->second.wd, event.wd, name);
                    pendingMoves.erase(move);
                    recordChildTree(event.wd, name, child);
                } else {
                    recordChildTree(event.wd, name, child);  // from outside the root
                    deferWalk(event.wd, name);
                }
            }
            if (event.mask & IN_CREATE) {
                recordChildTree(event.wd, name, child);
                deferWalk(event.wd, name);
            }
            if (event.mask & IN_ATTRIB) {
                // A folder that could not be watched (unreadable) may be readable now.
                if (childNamed(event.wd, name) < 0 && !walkPending(event.wd, name))
                    if (const auto mount = entered(AT_FDCWD, child.c_str(), child, mountOf(event.wd)))
                        watchTree(event.wd, name, child, *mount);
                recordChildTree(event.wd, name, child);
            }
        }
    }

    // Records a subfolder as a tree to read whole, on its own watch when it has one.
    void recordChildTree(int parentWd, std::string_view name, const std::string& child) {
        auto parent = watches.find(parentWd);
        if (parent != watches.end() && covered(parent->second, handedOut.load(std::memory_order_acquire))) return;
        const int childWd = childNamed(parentWd, name);
        if (childWd >= 0)
            recordWatched(childWd, child, true);
        else
            record(child, true);
    }

    void deferWalk(int parentWd, std::string_view name) {
        if (walkPending(parentWd, name)) return;
        pendingWalks.emplace_back(parentWd, std::string(name));
        std::lock_guard lock(mutex);
        walksPending = pendingWalks.size();
    }

    bool walkPending(int parentWd, std::string_view name) const {
        return std::any_of(pendingWalks.begin(), pendingWalks.end(),
                           [&](const auto& walk) { return walk.first == parentWd && walk.second == name; });
    }

    void dropPendingWalk(int parentWd, std::string_view name) {
        if (std::erase_if(pendingWalks, [&](const auto& walk) { return walk.first == parentWd && walk.second == name; }) ==
            0)
            return;
        std::lock_guard lock(mutex);
        walksPending = pendingWalks.size();
    }

    // Watches the new folders met since the last identifier. Outermost level only.
    void runPendingWalks() {
        while (!pendingWalks.empty() && !isStopping()) {
            std::vector<std::pair<int, std::string>> walks = std::move(pendingWalks);
            pendingWalks.clear();
            for (const auto& [parentWd, name] : walks) {
                // Gone with a folder above it, or watched meanwhile (moved away and back).
                if (!watches.contains(parentWd) || childNamed(parentWd, name) >= 0) continue;
                const std::optional<std::string> parent = pathOf(parentWd);
                if (!parent) continue;
                const std::string path = Platform::joinPath(*parent, name);
                if (const auto mount = entered(AT_FDCWD, path.c_str(), path, mountOf(parentWd)))
                    watchTree(parentWd, name, path, *mount);
            }
        }
        std::lock_guard lock(mutex);
        walksPending = pendingWalks.size();
        changed.notify_all();
    }

    bool underMove(int wd) const {
        for (auto it = watches.find(wd); it != watches.end(); it = watches.find(it->second.parent))
            if (it->second.parent == movedAway) return true;
        return false;
    }

    bool hasUnwatchedBelow(const std::string& path) const {
        std::lock_guard lock(mutex);
        auto it = unwatched.lower_bound(path);
        return it != unwatched.end() && isInside(*it, path);
    }

    // Hangs a moved folder's watch (and all below it) under its new parent and name.
    void attach(int wd, int parentWd, std::string_view name) {
        auto it = watches.find(wd);
        auto parent = watches.find(parentWd);
        if (it == watches.end() || parent == watches.end()) return;
        it->second.parent = parentWd;
        it->second.name = std::string(name);
        // Its mirrors tell of records at its old place, gone with the move.
        it->second.directorySeq = it->second.treeSeq = it->second.coverSeq = it->second.uncoveredAt = 0;
        parent->second.children.push_back(wd);
    }

    // Watches the whole root (again, after an overflow), then lets identifiers be handed out.
    // Outermost level only: never called while events are being handled.
    void cover() {
        pendingWalks.clear();  // everything is walked now
        pendingMoves.clear();
        do {
            rewatchPending = false;
            const std::unordered_map<int, Watch> previous = std::move(watches);
            watches.clear();
            {
                std::lock_guard lock(mutex);
                unwatched.clear();
            }
            WalkQueue queue;
            rootWd = enqueue(queue, -1, root, root, rootMount);
            walk(std::move(queue));
            // Folders no longer reached (gone or moved away while events were lost).
            for (const auto& [wd, watch] : previous)
                if (!watches.contains(wd)) inotify_rm_watch(inotifyFd, wd);
            setWatchCount();
        } while (rewatchPending && !isStopping());
        std::lock_guard lock(mutex);
        // A root that could not be watched at all never covers: every scan reads in full.
        covering = rootWd >= 0 && !rootGone && unwatched.count(root) == 0;
        changed.notify_all();
    }

    // Watches the subfolders of a watched folder that have no watch yet: they could not be
    // reached before its permissions changed.
    void watchMissingBelow(int wd, const std::string& folder) {
        auto it = watches.find(wd);
        if (it == watches.end()) return;
        std::set<std::string_view> watched;
        for (int child : it->second.children)
            if (auto found = watches.find(child); found != watches.end()) watched.insert(found->second.name);
        const int noFollow = wd == rootWd ? 0 : O_NOFOLLOW;
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
        if (fd < 0) {
            notListed(folder, errno);
            return;
        }
        DIR* dir = fdopendir(fd);
        if (!dir) {
            notListed(folder, errno);
            close(fd);
            return;
        }
        std::vector<std::pair<std::string, Platform::MountIdentity>> missing;
        const Platform::MountIdentity parentMount = mountOf(wd);
        while (const dirent* entry = readdir(dir)) {
            const std::string_view entryName = entry->d_name;
            if (entryName == "." || entryName == ".." || watched.contains(entryName)) continue;
            if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
            if (const auto mount = entered(dirfd(dir), entry->d_name, Platform::joinPath(folder, entryName), parentMount))
                missing.emplace_back(entryName, *mount);
        }
        closedir(dir);
        for (const auto& [name, mount] : missing) watchTree(wd, name, Platform::joinPath(folder, name), mount);
    }

    // --- mounts (watcher thread) ---

    std::map<uint64_t, std::string> readMountTable() const {
        std::map<uint64_t, std::string> out;
        if (mountsFd < 0 || lseek(mountsFd, 0, SEEK_SET) != 0) return out;
        std::string text;
        char buffer[16 * 1024];
        for (ssize_t n; (n = read(mountsFd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        for (Platform::MountRecord& record : Platform::parseMountInfo(text))
            out.emplace(record.id, std::move(record.mountPoint));
        return out;
    }

    // A mount point as the root's walk names it; nothing when it is not inside the root.
    std::optional<std::string> inRootNamespace(const std::string& mountPoint) const {
        if (realRoot.empty() || !isInside(mountPoint, realRoot)) return std::nullopt;
        const std::string rest = mountPoint.substr(realRoot == "/" ? 0 : realRoot.size());
        if (rest.empty() || rest == "/") return root;
        return (root == "/" ? std::string() : root) + rest;
    }

    // The watch of a folder given by its path; -1 when it has none.
    int watchAt(const std::string& path) const {
        if (path == root) return rootWd;
        if (!isInside(path, root)) return -1;
        int wd = rootWd;
        std::string_view rest = std::string_view(path).substr(root == "/" ? 1 : root.size() + 1);
        while (wd >= 0 && !rest.empty()) {
            const size_t slash = rest.find('/');
            wd = childNamed(wd, rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        return wd;
    }

    // A mount made or removed inside the root hides or shows a folder without an event in it:
    // that folder is read whole. A change of the mounts on the way to the home folder changes
    // what the walk enters, so the watches are rebuilt.
    void mountsChanged() {
        std::map<uint64_t, std::string> now = readMountTable();
        std::vector<std::pair<std::string, bool>> changedPoints;  // mount point, removed
        for (const auto& [id, point] : mountPoints)
            if (!now.contains(id)) changedPoints.emplace_back(point, true);
        for (const auto& [id, point] : now)
            if (!mountPoints.contains(id)) changedPoints.emplace_back(point, false);
        mountPoints = std::move(now);
        if (std::vector<Platform::ScopeMount> scope = Platform::mountsOnTheWay(root, home); scope != scopeMounts) {
            scopeMounts = std::move(scope);
            rewatchPending = true;
            std::lock_guard lock(mutex);
            covering = false;
        }
        for (const auto& [point, removed] : changedPoints) {
            const std::optional<std::string> path = inRootNamespace(point);
            if (!path) continue;
            if (*path == root) {
                loseRoot();  // the root is another folder now
                continue;
            }
            if (removed) {
                // The folder below shows again: watch it first, as for a folder moved in.
                const std::string parent = withoutTrailingSlashes(path->substr(0, path->rfind('/') + 1));
                const int parentWd = watchAt(parent);
                const std::string_view name = std::string_view(*path).substr(path->rfind('/') + 1);
                if (parentWd >= 0 && childNamed(parentWd, name) < 0)
                    if (const auto mount = entered(AT_FDCWD, path->c_str(), *path, mountOf(parentWd)))
                        watchTree(parentWd, name, *path, *mount);
            }
            record(*path, true);
        }
    }

    void loseRoot() {
        std::lock_guard lock(mutex);
        rootGone = true;
        changed.notify_all();
    }

    // Reads and handles every event queued so far.
    void drain() {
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

    void serveSyncs() {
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

    void main() {
        // As gentle as the scan: on a busy machine this thread waits, and if its queue overflows
        // the next scan reads everything.
        Platform::nameCurrentThread("Marrowfen journal");
        Platform::makeCurrentThreadIdle();
        const Platform::IdleIOPriority idleIO(true);
        struct statx info {};
        if (statx(AT_FDCWD, root.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_MNT_ID, &info) == 0 &&
            S_ISDIR(info.stx_mode)) {
            rootMount = Platform::mountIdentity(info);
            if (char resolved[PATH_MAX]; realpath(root.c_str(), resolved)) realRoot = resolved;
            mountPoints = readMountTable();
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
};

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
    auto run = std::make_shared<Run>();
    run->root = withoutTrailingSlashes(root);
    run->home = options_.home ? *options_.home : Platform::homeFolder();
    const size_t limit = userWatchLimit();
    const size_t budget = options_.watchBudget
                              ? *options_.watchBudget
                              : static_cast<size_t>(std::floor(static_cast<double>(limit) *
                                                               std::clamp(options_.watchShare, 0.0, 1.0)));
    // Never the whole limit: other programs need watches too.
    run->budget = std::min(budget, limit > 1 ? limit - 1 : 0);
    run->maxEntries = std::max<size_t>(options_.maxEntries, 1);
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
            run->epoch = freshEpoch(lastEpoch_);
            lastEpoch_ = run->epoch;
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
    stats.unwatched = run->unwatched.size();
    stats.remembered = run->entries.size();
    stats.overflows = run->overflows;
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
    run->handedOut = run->seq;
    return (uint64_t{run->epoch} << 32) | run->seq;
}

bool ChangeJournal::replay(uint64_t since, std::string_view under, Clock::time_point deadline,
                           const std::function<void(const ChangeEvent&)>& sink) {
    auto run = current();
    if (!run) return false;
    const std::string scope = withoutTrailingSlashes(std::string(under));
    const auto sinceEpoch = static_cast<uint32_t>(since >> 32);
    const uint64_t sinceSeq = since & sequenceLimit;

    // Flags that make the whole replay unreliable; checked before and after catching up.
    auto unreliable = [&]() -> uint32_t {
        uint32_t flags = 0;
        if (sinceEpoch != run->epoch) flags |= ChangeFlags::eventIdsWrapped;
        if (run->rootGone || !isInside(scope, run->root)) flags |= ChangeFlags::rootChanged;
        if (run->overflowSeq > sinceSeq) flags |= ChangeFlags::kernelDropped;
        if (run->floorSeq > sinceSeq) flags |= ChangeFlags::userDropped;
        return flags;
    };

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
            for (const auto& [path, entry] : run->entries) {
                if (isInside(path, scope)) {
                    if (entry.directorySeq > sinceSeq) events.push_back({path, 0});
                    if (entry.treeSeq > sinceSeq) events.push_back({path, ChangeFlags::mustScanSubDirs});
                } else if (entry.treeSeq > sinceSeq && isInside(scope, path)) {
                    events.push_back({scope, ChangeFlags::mustScanSubDirs});
                }
            }
            for (const std::string& path : run->unwatched) {
                if (isInside(path, scope))
                    events.push_back({path, ChangeFlags::mustScanSubDirs});
                else if (isInside(scope, path))
                    events.push_back({scope, ChangeFlags::mustScanSubDirs});
            }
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
