// Watching folders: the walks that add the watches, breadth first, and the rebuild of them all.

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/change_journal_run.h"
#include "platform/path_text.h"

namespace marrowfen {

namespace {

constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// Folders walked between two looks at the event queue during a long walk.
constexpr size_t drainEvery = 256;

bool hasNoSubfolders(int dirFd, const char* name) {
    struct statx info {};
    return statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_NLINK,
                 &info) == 0 &&
           S_ISDIR(info.stx_mode) && info.stx_nlink == 2;
}

}  // namespace

void ChangeJournal::Run::setWatchCount() {
    std::lock_guard lock(mutex);
    watchCount = watches.size();
}

// Drops a watch and every watch below it; `release` also gives them back to the kernel.
void ChangeJournal::Run::dropWatchTree(int wd, bool release) {
    const std::vector<int> removed = watches.remove(wd);
    if (release)
        for (int gone : removed) inotify_rm_watch(inotifyFd, gone);
    released += removed.size();
    setWatchCount();
}

// Adds the watch of one folder. Unwatched: over budget or the user's limit, so the folder is
// reported as a tree from now on. Skipped: gone, unreadable or not a folder.
std::pair<ChangeJournal::Run::Added, int> ChangeJournal::Run::addWatch(int parentWd, std::string_view name,
                                                                       const std::string& path,
                                                                       const Platform::MountIdentity& mount) {
    if (watches.size() >= budget) return {Added::unwatched, -1};
    // The root itself may be a link, followed as the scanner follows it.
    const uint32_t mask = parentWd < 0 ? watchMask & ~IN_DONT_FOLLOW : watchMask;
    const int wd = inotify_add_watch(inotifyFd, path.c_str(), mask);
    if (wd < 0) return {errno == ENOSPC ? Added::unwatched : Added::skipped, -1};
    watches.add(wd, parentWd, name, mount);
    return {Added::watched, wd};
}

// The mount of the folder `name` of `dirFd` (at `path`, below a folder on `parentMount`) when
// the scanner enters it: a folder on the same mount, or a mount of the scope at its place.
// Nothing for anything else (not a folder, another file system or mount). `links`, when given,
// takes the folder's link count.
std::optional<Platform::MountIdentity> ChangeJournal::Run::entered(int dirFd, const char* name,
                                                                   const std::string& path,
                                                                   const Platform::MountIdentity& parentMount,
                                                                   uint32_t* links) const {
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

// Watches the folder `name` of `parentWd` (at `path`) and every folder below it, breadth first,
// so that a budget that runs out leaves the deepest folders unwatched.
void ChangeJournal::Run::watchTree(int parentWd, std::string_view name, const std::string& path,
                                   const Platform::MountIdentity& mount) {
    WalkQueue queue;
    enqueue(queue, parentWd, name, path, mount);
    walk(std::move(queue));
}

// `leaf`: the folder looked like one with no subfolders before its watch was added; read only
// when that no longer holds once the watch is there (a folder made later has an event).
int ChangeJournal::Run::enqueue(WalkQueue& queue, int parentWd, std::string_view name, const std::string& path,
                                const Platform::MountIdentity& mount, const std::function<bool()>& leaf) {
    auto [added, wd] = addWatch(parentWd, name, path, mount);
    if (added == Added::watched && !(leaf && leaf())) queue.emplace_back(wd, path);
    else if (added == Added::unwatched) markUnwatched(path);
    return wd;
}

// True when a folder's link count tells how many subfolders it has (two links: none), as on the
// file systems where it is known to: elsewhere every folder is read.
bool ChangeJournal::Run::countsSubfolders(const std::string& path, uint64_t device) {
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

void ChangeJournal::Run::walk(WalkQueue queue) {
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
        // A walk outside event handling reads events in between, so a long first walk does not
        // let the queue overflow. A walk inside event handling must not: newer events would be
        // handled before older ones still in hand (an overflow is rebuilt instead).
        if (!draining && ++walked % drainEvery == 0) {
            setWatchCount();
            drain();
        }
    }
    setWatchCount();
}

// A folder that could not be listed: gone or unreadable, the scan cannot read it either. Out of
// descriptors or memory, its subfolders would go unwatched unseen: it is read whole instead.
void ChangeJournal::Run::notListed(const std::string& folder, int error) {
    if (error == EMFILE || error == ENFILE || error == ENOMEM) markUnwatched(folder);
}

// Watches the new folders met since the last identifier. Outermost level only.
void ChangeJournal::Run::runPendingWalks() {
    while (!pendingWalks.empty() && !isStopping()) {
        std::vector<std::pair<int, std::string>> walks = std::move(pendingWalks);
        pendingWalks.clear();
        for (const auto& [parentWd, name] : walks) {
            // Gone with a folder above it, or watched meanwhile (moved away and back).
            if (!watches.contains(parentWd) || watches.childNamed(parentWd, name) >= 0) continue;
            const std::optional<std::string> parent = watches.pathOf(parentWd);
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

// Watches the whole root (again, after an overflow), then lets identifiers be handed out.
// Outermost level only: never called while events are being handled.
void ChangeJournal::Run::cover() {
    pendingWalks.clear();  // everything is walked now
    pendingMoves.clear();
    do {
        rewatchPending = false;
        const std::vector<int> previous = watches.clear();
        {
            std::lock_guard lock(mutex);
            records.clearUnwatched();
        }
        WalkQueue queue;
        rootWd = enqueue(queue, -1, root, root, rootMount);
        walk(std::move(queue));
        // Folders no longer reached (gone or moved away while events were lost).
        for (int wd : previous)
            if (!watches.contains(wd)) inotify_rm_watch(inotifyFd, wd);
        setWatchCount();
    } while (rewatchPending && !isStopping());
    // What the walk's queue held goes back once things are quiet.
    ++released;
    std::lock_guard lock(mutex);
    // A root that could not be watched at all never covers: every scan reads in full.
    covering = rootWd >= 0 && !rootGone && !records.isUnwatched(root);
    changed.notify_all();
}

// Watches the subfolders of a watched folder that have no watch yet: they could not be reached
// before its permissions changed.
void ChangeJournal::Run::watchMissingBelow(int wd, const std::string& folder) {
    const Journal::WatchTree::Watch* watch = watches.find(wd);
    if (!watch) return;
    std::set<std::string_view> watched;
    for (int child : watch->children)
        if (const auto* found = watches.find(child)) watched.insert(found->name);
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

}  // namespace marrowfen
