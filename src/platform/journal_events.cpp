// Events into records: what each inotify event says about which folders changed.

#include <fcntl.h>

#include <algorithm>

#include "platform/change_journal_run.h"
#include "platform/path_text.h"

namespace marrowfen {

void ChangeJournal::Run::handle(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
        std::lock_guard lock(mutex);
        records.noteOverflow();
        // Lost events may have created, moved or removed folders, so the watches no longer match
        // the tree: no identifier is handed out until they are rebuilt.
        covering = false;
        rewatchPending = true;
        return;
    }
    Journal::WatchTree::Watch* watch = watches.find(event.wd);
    if (!watch) return;  // a watch already dropped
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
    const bool hasName = event.len > 0 && event.name[0] != '\0';
    const bool aboutFolder = !hasName || (event.mask & IN_ISDIR);
    if (!aboutFolder) {
        // The common case (a file made, written, removed, its attributes changed): nothing to do
        // when the folder's change is already on record for every replay. (A new hard link also
        // changes shares in folders that get no event: the scan that reads this folder sees the
        // link and reads everything.)
        const uint64_t out = records.handedOut();
        if (watch->directorySeq > out || watches.covered(*watch, out, treesRecorded)) return;
    }
    const std::optional<std::string> path = watches.pathOf(event.wd);
    if (!path) {
        // A folder moved away whose new place is not known yet: that place is recorded whole when
        // the move arrives; a folder that left the root needs nothing.
        if (!watches.underMove(event.wd)) record(root, true);
        return;
    }
    if (!hasName) {
        // The folder's own attributes (permissions) decide what can be read below it.
        if (event.mask & IN_ATTRIB) {
            watchMissingBelow(event.wd, *path);
            recordWatched(event.wd, *path, true);
        }
        return;
    }
    recordWatched(event.wd, *path, false);
    if (event.mask & IN_ISDIR) handleFolderEntry(event, *path);
}

// A subfolder of `folder` was made, removed, moved or had its attributes changed.
void ChangeJournal::Run::handleFolderEntry(const inotify_event& event, const std::string& folder) {
    const std::string_view name = event.name;
    const std::string child = Platform::joinPath(folder, name);
    if (event.mask & (IN_MOVED_FROM | IN_DELETE)) dropPendingWalk(event.wd, name);
    if (event.mask & IN_MOVED_FROM) {
        const int childWd = watches.childNamed(event.wd, name);
        if (childWd >= 0 && event.cookie != 0 && !hasUnwatchedBelow(child)) {
            // Its watches stay good: the folder keeps them wherever it lands in the root.
            watches.moveAway(childWd);
            if (auto [earlier, fresh] = pendingMoves.try_emplace(event.cookie, PendingMove{childWd, child}); !fresh) {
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
        const int childWd = watches.childNamed(event.wd, name);
        if (childWd >= 0) dropWatchTree(childWd, true);
        forgetUnwatchedBelow(child);
        forget(child);
    }
    if (event.mask & IN_MOVED_TO) {
        // Watch first, then record: a scan that starts before the record sees it in its replay,
        // one that starts after has the watches.
        if (auto move = pendingMoves.find(event.cookie); move != pendingMoves.end()) {
            watches.attach(move->second.wd, event.wd, name);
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
        if (watches.childNamed(event.wd, name) < 0 && !walkPending(event.wd, name))
            if (const auto mount = entered(AT_FDCWD, child.c_str(), child, mountOf(event.wd)))
                watchTree(event.wd, name, child, *mount);
        recordChildTree(event.wd, name, child);
    }
}

// Records the folder of `wd` as changed (`tree`: to read whole), unless a record that every
// replay would see is there already.
void ChangeJournal::Run::recordWatched(int wd, const std::string& path, bool tree) {
    Journal::WatchTree::Watch* watch = watches.find(wd);
    if (!watch) {
        record(path, tree);
        return;
    }
    const uint64_t out = records.handedOut();
    if (watches.covered(*watch, out, treesRecorded) || (!tree && watch->directorySeq > out)) return;
    // (A new epoch begun by record() clears every mirror; this one then takes the new value.)
    const uint64_t recorded = record(path, tree);
    (tree ? watch->treeSeq : watch->directorySeq) = recorded;
}

// Records a subfolder as a tree to read whole, on its own watch when it has one.
void ChangeJournal::Run::recordChildTree(int parentWd, std::string_view name, const std::string& child) {
    if (Journal::WatchTree::Watch* parent = watches.find(parentWd);
        parent && watches.covered(*parent, records.handedOut(), treesRecorded))
        return;
    const int childWd = watches.childNamed(parentWd, name);
    if (childWd >= 0)
        recordWatched(childWd, child, true);
    else
        record(child, true);
}

// Moved folders not met again under a new name by the end of a batch left the root.
void ChangeJournal::Run::settleMoves() {
    for (auto& [cookie, move] : pendingMoves) {
        dropWatchTree(move.wd, true);
        forgetUnwatchedBelow(move.from);
    }
    pendingMoves.clear();
}

void ChangeJournal::Run::deferWalk(int parentWd, std::string_view name) {
    if (walkPending(parentWd, name)) return;
    pendingWalks.emplace_back(parentWd, std::string(name));
    std::lock_guard lock(mutex);
    walksPending = pendingWalks.size();
}

bool ChangeJournal::Run::walkPending(int parentWd, std::string_view name) const {
    return std::any_of(pendingWalks.begin(), pendingWalks.end(),
                       [&](const auto& walk) { return walk.first == parentWd && walk.second == name; });
}

void ChangeJournal::Run::dropPendingWalk(int parentWd, std::string_view name) {
    if (std::erase_if(pendingWalks, [&](const auto& walk) { return walk.first == parentWd && walk.second == name; }) ==
        0)
        return;
    std::lock_guard lock(mutex);
    walksPending = pendingWalks.size();
}

// A mount made or removed inside the root hides or shows a folder without an event in it: that
// folder is read whole. A change of the mounts on the way to the home folder changes what the
// walk enters, so the watches are rebuilt.
void ChangeJournal::Run::mountsChanged() {
    Journal::MountPoints now = Journal::readMountTable(mountsFd);
    const std::vector<Journal::MountChange> changes = Journal::mountChanges(mountPoints, now);
    mountPoints = std::move(now);
    if (std::vector<Platform::ScopeMount> scope = Platform::mountsOnTheWay(root, home); scope != scopeMounts) {
        scopeMounts = std::move(scope);
        rewatchPending = true;
        std::lock_guard lock(mutex);
        covering = false;
    }
    for (const Journal::MountChange& change : changes) {
        const std::optional<std::string> path = Journal::inRootNamespace(change.point, realRoot, root);
        if (!path) continue;
        if (*path == root) {
            loseRoot();  // the root is another folder now
            continue;
        }
        if (change.removed) {
            // The folder below shows again: watch it first, as for a folder moved in.
            const std::string parent = Journal::withoutTrailingSlashes(path->substr(0, path->rfind('/') + 1));
            const int parentWd = watches.at(parent, root, rootWd);
            const std::string_view name = std::string_view(*path).substr(path->rfind('/') + 1);
            if (parentWd >= 0 && watches.childNamed(parentWd, name) < 0)
                if (const auto mount = entered(AT_FDCWD, path->c_str(), *path, mountOf(parentWd)))
                    watchTree(parentWd, name, *path, *mount);
        }
        record(*path, true);
    }
}

}  // namespace marrowfen
