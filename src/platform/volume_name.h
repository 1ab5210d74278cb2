#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowfen::Platform {

// One line of /proc/self/mountinfo, with the kernel's octal escapes ("\040") decoded.
struct MountRecord {
    uint64_t id = 0;
    uint64_t device = 0;        // major:minor as a dev_t
    std::string mountPoint;
    std::string source;         // e.g. "/dev/vda1"; may be a pseudo name such as "tmpfs"
};

// Lines that do not have the expected shape are skipped.
std::vector<MountRecord> parseMountInfo(std::string_view text);

// The file system label of a mount: an entry of `labelFolder` (udev's by-label links, names
// with "\x20"-style escapes) that leads to the mount's block device or source.
std::optional<std::string> labelFor(const MountRecord& mount, const std::string& labelFolder = "/dev/disk/by-label");

// The name to show for the mount `match`, one of `mounts`: its label, else "this computer" for
// the root file system (also through another of its mounts, a btrfs subvolume), else its
// mount point.
std::string nameFor(const MountRecord& match, const std::vector<MountRecord>& mounts,
                    const std::string& labelFolder = "/dev/disk/by-label");

// The name to show for the volume holding `path`: its label, else "this computer" for the root
// file system, else its mount point, else the path itself when the mount table cannot be read.
std::string volumeName(const std::string& path);

}  // namespace marrowfen::Platform
