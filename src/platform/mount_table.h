#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace marrowfen::Journal {

// Mount points by mount id, as /proc/self/mountinfo lists them.
using MountPoints = std::map<uint64_t, std::string>;

// Reads the table again from the start of `fd` (an open /proc/self/mountinfo); empty when it
// cannot be read.
MountPoints readMountTable(int fd);

struct MountChange {
    std::string point;
    bool removed = false;  // else made
};

// The mounts made or removed between two readings.
std::vector<MountChange> mountChanges(const MountPoints& before, const MountPoints& now);

// A mount point (named as the kernel names it, below `realRoot`, the root with links resolved)
// as a walk from `root` names it; nothing when it lies outside the root.
std::optional<std::string> inRootNamespace(const std::string& mountPoint, const std::string& realRoot,
                                           const std::string& root);

}  // namespace marrowfen::Journal
