#include "core/volume_status.h"

namespace marrowfen {

int64_t VolumeStatus::used() const { return total - free > 0 ? total - free : 0; }

double VolumeStatus::usedFraction() const {
    if (total <= 0) return 0;
    return static_cast<double>(used()) / static_cast<double>(total);
}

std::optional<VolumeStatus> VolumeStatus::current(const std::string&) { return std::nullopt; }

}  // namespace marrowfen
