#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marrowfen {

// Capacity and free space of the volume that holds a path.
struct VolumeStatus {
    std::string name;   // the file system's label, else "this computer" (root file system), else its mount point
    int64_t total = 0;  // capacity in bytes
    int64_t free = 0;   // bytes the user can write (f_bavail x f_frsize)

    // total - free, never negative.
    int64_t used() const;
    // used / total; 0 when total is 0 or less.
    double usedFraction() const;

    // Nothing when the volume cannot be read. Safe from any thread.
    static std::optional<VolumeStatus> current(const std::string& path);

    friend bool operator==(const VolumeStatus&, const VolumeStatus&) = default;
};

}  // namespace marrowfen
