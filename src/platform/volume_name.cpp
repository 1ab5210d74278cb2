/*
 * Finds a display name for the volume that holds a path. volumeName reads the kernel's mount
 * table, has parseMountInfo turn it into records, and picks the record for the path by mount id
 * or, without one, by device and path prefix. nameFor then tries the label found by labelFor, the
 * root file system and the mount point, in that order. When the table gives no record or the path
 * cannot be examined, the path itself is the answer.
 */
#include "platform/volume_name.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/mount_identity.h"
#include "platform/split.h"

namespace marrowfen::Platform {

namespace {

// Returns -1 for anything but a hex digit, which lets decodeHex leave a malformed escape as it
// stands.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// mountinfo writes space, tab, newline and backslash as "\ooo".
std::string decodeOctal(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char a = s[i + 1], b = s[i + 2], c = s[i + 3];
            // A first digit of at most 3 keeps the value within one byte: "\377" is 255, and
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash that starts no such
            // escape is copied unchanged.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// udev writes unsafe bytes of a label as "\xNN".
std::string decodeHex(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            const int hi = hexDigit(s[i + 2]), lo = hexDigit(s[i + 3]);
            if (hi >= 0 && lo >= 0) {
                // "\x20" gives 2 * 16 + 0 = 32, a space.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

std::optional<std::string> realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// Reads to the end of the stream without asking for a size, as files under /proc report a size of
// 0. A file that cannot be opened gives an empty string.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::vector<MountRecord> parseMountInfo(std::string_view text) {
    std::vector<MountRecord> out;
    for (const std::string_view entry : splitNonEmpty(text, '\n')) {
        // Splitting at white space works because spaces inside a field are still escaped here; the
        // fields are decoded only after the split.
        std::istringstream line{std::string(entry)};
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        std::string id, parent, device, root, mountPoint, field;
        if (!(line >> id >> parent >> device >> root >> mountPoint)) continue;
        bool separated = false;
        // The number of optional fields varies, so they are skipped up to the "-" that ends them.
        while (line >> field) {
            if (field == "-") {
                separated = true;
                break;
            }
        }
        std::string type, source;
        if (!separated || !(line >> type >> source)) continue;
        const size_t colon = device.find(':');
        if (colon == std::string::npos) continue;
        char* rest = nullptr;
        MountRecord record;
        record.id = std::strtoull(id.c_str(), &rest, 10);
        if (*rest != '\0') continue;
        const unsigned long major = std::strtoul(device.c_str(), &rest, 10);
        // The major number must end exactly at the colon and the minor at the end of the field:
        // "8:1" gives makedev(8, 1), while "8x:1" drops the line.
        if (rest != device.c_str() + colon) continue;
        const unsigned long minor = std::strtoul(device.c_str() + colon + 1, &rest, 10);
        if (*rest != '\0') continue;
        record.device = makedev(major, minor);
        record.mountPoint = decodeOctal(mountPoint);
        record.source = decodeOctal(source);
        out.push_back(std::move(record));
    }
    return out;
}

std::optional<std::string> labelFor(const MountRecord& mount, const std::string& labelFolder) {
    DIR* dir = ::opendir(labelFolder.c_str());
    if (!dir) return std::nullopt;
    // A pseudo source such as "tmpfs" is not resolved, since realpath would take it as a name
    // relative to the working directory.
    const std::optional<std::string> source = mount.source.starts_with('/') ? realPath(mount.source) : std::nullopt;
    std::optional<std::string> found;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        const std::string link = labelFolder + "/" + name;
        struct stat st {};
        // stat follows the link, so st_rdev is the number of the device it leads to.
        const bool sameDevice = ::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == mount.device;
        // Comparing resolved paths also covers file systems such as btrfs, whose mounts carry a
        // device number other than that of their block device. Testing `source` first keeps two
        // failed lookups from comparing equal.
        if (sameDevice || (source && realPath(link) == source)) {
            found = decodeHex(name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string volumeName(const std::string& path) {
    const std::vector<MountRecord> mounts = parseMountInfo(readFile("/proc/self/mountinfo"));
    struct statx st {};
    // AT_STATX_DONT_SYNC accepts cached attributes, so a network file system need not ask its
    // server just for a name.
    if (mounts.empty() || ::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_MNT_ID, &st) != 0) return path;
    const MountRecord* match = nullptr;
    const MountIdentity here = mountIdentity(st);
    if (here.mountId != 0) {
        for (const MountRecord& m : mounts)
            if (m.id == here.mountId) match = &m;
    } else {
        // Without mount ids: the last-mounted entry of the same device whose mount point holds the path.
        const uint64_t device = here.device;
        const std::string real = realPath(path).value_or(path);
        for (const MountRecord& m : mounts) {
            // The added slash keeps "/mnt/a" from claiming "/mnt/ab". "/" needs its own test
            // because "//" would begin no resolved path.
            const bool holds = m.mountPoint == "/" || real == m.mountPoint || real.starts_with(m.mountPoint + "/");
            if (m.device == device && holds) match = &m;
        }
    }
    if (!match) return path;
    return nameFor(*match, mounts);
}

std::string nameFor(const MountRecord& match, const std::vector<MountRecord>& mounts, const std::string& labelFolder) {
    // An empty label counts as none. The label comes before the root test, so a labelled root file
    // system shows its label.
    if (std::optional<std::string> label = labelFor(match, labelFolder); label && !label->empty()) return *label;
    // The root file system, also when reached through another of its mounts (a btrfs subvolume).
    const MountRecord* root = nullptr;
    for (const MountRecord& m : mounts)
        if (m.mountPoint == "/") root = &m;  // the last one mounted there is the one in use
    if (root && root->device == match.device) return "this computer";
    return match.mountPoint;
}

}  // namespace marrowfen::Platform
