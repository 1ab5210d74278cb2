/*
 * Works out which further mounts a walk from a scan root has to enter to reach the home folder,
 * and picks the path that stands for the start-up disk. mountsOnTheWay resolves both paths, steps
 * down from root to home noting each folder where the mount changes, and then keeps those mounts
 * from the top until one fails its tests. A step that cannot be examined empties the whole result.
 */
#include "platform/startup_disk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/home_locations.h"
#include "platform/path_text.h"
#include "platform/split.h"
#include "platform/volume_name.h"

namespace marrowfen::Platform {

namespace {

std::optional<std::string> realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// Looking must not change anything: AT_NO_AUTOMOUNT keeps the call from triggering a mount, and
// AT_STATX_DONT_SYNC lets a network file system answer from its cache.
std::optional<MountIdentity> identityOf(const std::string& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC,
                STATX_TYPE | STATX_MNT_ID, &st) != 0 ||
        !S_ISDIR(st.stx_mode))
        return std::nullopt;
    return mountIdentity(st);
}

// A bind mount keeps the device of its source but has a mount id of its own, so devices decide
// only when either id is 0.
bool isMountPoint(const MountIdentity& folder, const MountIdentity& parent) {
    if (folder.mountId != 0 && parent.mountId != 0) return folder.mountId != parent.mountId;
    return folder.device != parent.device;
}

}  // namespace

std::vector<ScopeMount> mountsOnTheWay(const std::string& root, const std::string& home) {
    const std::optional<std::string> realRoot = realPath(root);
    const std::optional<std::string> realHome = realPath(home);
    if (!realRoot || !realHome) return {};
    const std::string& base = *realRoot;
    // The slash test keeps "/home/ab" from passing as below "/home/a". "/" needs its own case
    // because it already ends in the slash.
    const bool below = base == "/" ? realHome->size() > 1
                                   : realHome->size() > base.size() && realHome->starts_with(base) &&
                                         (*realHome)[base.size()] == '/';
    if (!below) return {};
    const std::optional<MountIdentity> rootIdentity = identityOf(base);
    if (!rootIdentity) return {};

    // The folders on the way, each with the mount it lies on.
    struct Step {
        std::string scanPath;
        MountIdentity identity;
    };
    std::vector<Step> mountPoints;
    MountIdentity previous = *rootIdentity;
    // Two paths advance together: `real` is the one examined, `scanPath` the one reported. With
    // root "/data" linking to "/mnt/d" and home "/mnt/d/u", they become "/mnt/d/u" and "/data/u".
    std::string real = base;
    std::string scanPath = root;
    const std::string_view rest = std::string_view(*realHome).substr(base == "/" ? 1 : base.size() + 1);
    for (const std::string_view name : splitNonEmpty(rest, '/')) {
        real = joinPath(real, name);
        scanPath = joinPath(scanPath, name);
        const std::optional<MountIdentity> identity = identityOf(real);
        if (!identity) return {};
        if (isMountPoint(*identity, previous)) mountPoints.push_back({scanPath, *identity});
        previous = *identity;
    }
    if (mountPoints.empty()) return {};

    // A file system as the mount table names it: btrfs subvolumes of one pool share it, although
    // their folders report devices of their own.
    std::unordered_map<uint64_t, uint64_t> fileSystemOf;
    {
        std::ifstream in("/proc/self/mountinfo");
        std::stringstream text;
        text << in.rdbuf();
        for (const MountRecord& record : parseMountInfo(text.str())) fileSystemOf[record.id] = record.device;
    }
    // When the mount table could not be read or lacks the id, the folder's own device stands in.
    auto fileSystem = [&](const MountIdentity& identity) -> uint64_t {
        if (identity.mountId != 0)
            if (auto found = fileSystemOf.find(identity.mountId); found != fileSystemOf.end()) return found->second;
        return identity.device;
    };

    // The last mount crossed is the one home lies on.
    const uint64_t homeFileSystem = fileSystem(mountPoints.back().identity);
    // Devices whose folders the walk already counts: a mount reporting one of them shows content
    // that is reachable anyway (a bind mount) or stays out of reach.
    std::set<uint64_t> walked{rootIdentity->device};
    std::vector<ScopeMount> out;
    for (const Step& step : mountPoints) {
        // Stops rather than skips, since a mount below one not entered cannot be reached.
        // Subvolumes with devices 41 and 42 that the table both gives as 30 are both kept.
        if (fileSystem(step.identity) != homeFileSystem || walked.contains(step.identity.device)) break;
        walked.insert(step.identity.device);
        out.push_back({step.scanPath, step.identity});
    }
    return out;
}

std::string startupDisk() {
    const std::string home = homeFolder();
    struct stat st {};
    // stat follows links, so a home that is a link to a folder counts too.
    if (::stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return home;
    return "/";
}

}  // namespace marrowfen::Platform
