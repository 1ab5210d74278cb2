/*
 * Turns statx results into a device and mount id pair; stx_mask tells whether the kernel really
 * filled in the id, and 0 stands for unknown.
 */
#include "platform/mount_identity.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

namespace marrowfen::Platform {

MountIdentity mountIdentity(const struct statx& st) {
    return {makedev(st.stx_dev_major, st.stx_dev_minor), (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : 0};
}

std::optional<MountIdentity> mountOf(int fd) {
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_MNT_ID, &st) == 0) return mountIdentity(st);
    struct stat plain {};
    if (::fstat(fd, &plain) == 0) return MountIdentity{plain.st_dev, 0};
    return std::nullopt;
}

}  // namespace marrowfen::Platform
