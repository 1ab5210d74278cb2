#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace marrowfen::Platform {

// The file system and mount a file lies on. A bind mount of the same file system differs only
// by mount id.
struct MountIdentity {
    uint64_t device = 0;
    uint64_t mountId = 0;  // 0 when the kernel does not report mount ids
    friend bool operator==(const MountIdentity&, const MountIdentity&) = default;

    // Same file system and, when both mount ids are known, the same mount.
    bool sameMount(const MountIdentity& other) const {
        return device == other.device && (mountId == 0 || other.mountId == 0 || mountId == other.mountId);
    }
};

// From a statx result that asked for STATX_MNT_ID.
MountIdentity mountIdentity(const struct statx& st);

// Of an open descriptor; by plain fstat (no mount id) where statx is refused. Nothing when
// neither can say.
std::optional<MountIdentity> mountOf(int fd);

}  // namespace marrowfen::Platform
