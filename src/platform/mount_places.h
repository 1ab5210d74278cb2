#pragma once

#include <optional>
#include <string>
#include <vector>

namespace marrowfen::Platform {

// Where file systems appear only while their disk is there (removable, network or on-demand
// disks): the mount points /etc/fstab names (the root left out) and the removable-media folders.
std::vector<std::string> onDemandMountPlaces(const std::string& fstab = "/etc/fstab");

// The mount point of the mount that holds `path` (which must exist), from the kernel's mount
// table; nothing when the system cannot say.
std::optional<std::string> mountPointHolding(const std::string& path);

// True when a file system is mounted at the folder `path`.
bool isMountPoint(const std::string& path);

}  // namespace marrowfen::Platform
