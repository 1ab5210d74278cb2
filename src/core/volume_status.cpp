/*
 * Reads a volume's size and free space through statvfs and turns block counts into bytes.
 */
#include "core/volume_status.h"

#include <sys/statvfs.h>

#include <limits>

#include "platform/volume_name.h"

namespace marrowfen {

namespace {

int64_t bytes(unsigned long long count, unsigned long long unit) {
    // Dividing first finds an overflow without causing one; a product too large is capped at the
    // int64_t maximum.
    if (unit != 0 && count > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max()) / unit)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(count * unit);
}

}  // namespace

// `free` comes from f_bavail, so blocks reserved for root count as used.
int64_t VolumeStatus::used() const { return total - free > 0 ? total - free : 0; }

double VolumeStatus::usedFraction() const {
    if (total <= 0) return 0;
    return static_cast<double>(used()) / static_cast<double>(total);
}

std::optional<VolumeStatus> VolumeStatus::current(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0.
    const unsigned long long unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    return VolumeStatus{Platform::volumeName(path), bytes(info.f_blocks, unit), bytes(info.f_bavail, unit)};
}

}  // namespace marrowfen
