/*
 * Answers questions about mount points from fstab, the kernel's mount table and statx attributes.
 * The fstab list says where disks may appear, whether or not one is mounted now; the other two
 * functions look at the present state of an existing path.
 */
#include "platform/mount_places.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/volume_name.h"

namespace marrowfen::Platform {

namespace {

// fstab writes a blank in a path as "\040".
std::string decodeOctal(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A first digit of at most 3 keeps the
        // value within one byte; anything else is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(s[i]);
    }
    return out;
}

}  // namespace

std::vector<std::string> onDemandMountPlaces(const std::string& fstab) {
    std::vector<std::string> out = {"/media", "/run/media", "/mnt"};
    std::ifstream in(fstab);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, place;
        if (!(fields >> source >> place) || source.starts_with('#')) continue;
        // Decoded only after the split into fields, or a decoded blank would cut the path in two.
        place = decodeOctal(place);
        while (place.size() > 1 && place.back() == '/') place.pop_back();
        // Drops places that are no path, such as the "none" of a swap line.
        if (place.starts_with('/') && place != "/") out.push_back(place);
    }
    return out;
}

std::optional<std::string> mountPointHolding(const std::string& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_MNT_ID, &st) != 0 || !(st.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    for (const MountRecord& mount : parseMountInfo(text.str()))
        if (mount.id == st.stx_mnt_id) return mount.mountPoint;
    return std::nullopt;
}

bool isMountPoint(const std::string& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &st) != 0) return false;
    // The mask says whether the attribute is supported at all; without that bit, a clear attribute
    // would prove nothing and the devices are compared instead.
    if (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct statx above {};
    const std::string parent = path + "/..";
    return ::statx(AT_FDCWD, parent.c_str(), AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &above) == 0 &&
           (above.stx_dev_major != st.stx_dev_major || above.stx_dev_minor != st.stx_dev_minor);
}

}  // namespace marrowfen::Platform
