#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/mount_identity.h"

namespace marrowfen::Journal {

// The watched folders as a tree of inotify watch descriptors. Each folder keeps only its entry
// name and its parent: a path is made from the chain when needed, so no path is stored whole.
// Plain data: the watcher thread owns it, and the kernel's watches are its caller's business.
class WatchTree {
public:
    static constexpr int noParent = -1;   // the root
    static constexpr int movedAway = -2;  // moved, and not yet met again under its new name

    struct Watch {
        int parent = noParent;
        uint32_t mount = 0;  // index into the tree's mounts: a walk meets only a few
        std::string name;    // entry name; the root's full path for the root
        std::vector<int> children;
        // Mirrors of what was recorded, so that repeats cost no path and no lock: the folder's
        // own records, and the newest tree record found on it or above it.
        uint64_t directorySeq = 0;
        uint64_t treeSeq = 0;
        uint64_t coverSeq = 0;
        uint64_t uncoveredAt = 0;  // trees recorded when no cover was found above (not valid at 0)
    };

    Watch* find(int wd);
    const Watch* find(int wd) const;
    bool contains(int wd) const { return watches_.contains(wd); }
    size_t size() const { return watches_.size(); }

    // Adds the folder, or gives a descriptor met again (the same folder under a new name) its
    // new place.
    void add(int wd, int parent, std::string_view name, const Platform::MountIdentity& mount);
    // Hangs a moved folder (and all below it) under its new parent and name.
    void attach(int wd, int parent, std::string_view name);
    // Takes the folder off its parent, to be attached when the move's other half arrives.
    void moveAway(int wd);
    // Removes the folder and every folder below it; returns their descriptors.
    std::vector<int> remove(int wd);
    // Forgets every folder; returns their descriptors.
    std::vector<int> clear();

    // The folder's path, or nothing when its chain no longer reaches the root.
    std::optional<std::string> pathOf(int wd) const;
    int childNamed(int parent, std::string_view name) const;
    // The descriptor of the folder at `path` below `root` (whose descriptor is `rootWd`); -1 when none.
    int at(std::string_view path, std::string_view root, int rootWd) const;
    bool underMove(int wd) const;
    // The folder's mount; `fallback` for a descriptor not in the tree.
    const Platform::MountIdentity& mountOf(int wd, const Platform::MountIdentity& fallback) const;

    // True when a tree recorded on the folder or above it is newer than `out`, the last identifier
    // handed out: every replay that could be asked for reads the folder whole anyway.
    // `treesRecorded` changes whenever a tree is recorded, so a look without a new one is free.
    bool covered(Watch& watch, uint64_t out, uint64_t treesRecorded) const;
    // Records of an earlier epoch are gone: so are their mirrors.
    void clearMirrors();

    // Gives spare hash buckets back after many folders were removed.
    void compact();

private:
    void detach(int wd);
    uint32_t mountIndex(const Platform::MountIdentity& mount);

    std::unordered_map<int, Watch> watches_;
    std::vector<Platform::MountIdentity> mounts_;
};

}  // namespace marrowfen::Journal
