#pragma once

#include <string>
#include <vector>

#include "platform/mount_identity.h"

namespace marrowfen::Platform {

// A mount that a walk of a scan root enters although it is not the root's own: the file system
// of the home folder, mounted on the way from the root to it (a separate /home partition, a
// btrfs subvolume).
struct ScopeMount {
    std::string path;     // the mount point in the root's namespace: the root as given, then names
    MountIdentity mount;  // what the mount point's folder reports (its device and mount id)
    friend bool operator==(const ScopeMount&, const ScopeMount&) = default;
};

// The mounts on the way from `root` down to `home` (home's own included) that hold home's file
// system, outermost first. A mount is left out, and so is everything past it, when it holds
// another file system (another disk, a network or virtual one) or the same content again as a
// mount already walked (a bind mount of a folder that the walk reaches anyway). Empty when
// home is not below root, when home sits on the root's own mount, or when either cannot be
// resolved. Links in either path are resolved first: the walk never follows one.
std::vector<ScopeMount> mountsOnTheWay(const std::string& root, const std::string& home);

// A path on the start-up disk, the file system that holds the user's home folder: every reading
// of the start-up disk's space and name reads it. The home folder, or "/" when it is missing.
std::string startupDisk();

}  // namespace marrowfen::Platform
