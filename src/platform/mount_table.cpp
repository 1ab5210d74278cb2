/*
 * Rereads the kernel's mount table from an already open descriptor, compares two readings by mount
 * id, and renames a mount point below the resolved root to the path that a walk from the root
 * uses.
 */
#include "platform/mount_table.h"

#include <unistd.h>

#include "platform/journal_records.h"
#include "platform/volume_name.h"

namespace marrowfen::Journal {

MountPoints readMountTable(int fd) {
    MountPoints out;
    if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return out;
    std::string text;
    char buffer[16 * 1024];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    for (Platform::MountRecord& record : Platform::parseMountInfo(text))
        out.emplace(record.id, std::move(record.mountPoint));
    return out;
}

std::vector<MountChange> mountChanges(const MountPoints& before, const MountPoints& now) {
    std::vector<MountChange> changes;
    // Ids decide, not paths: a mount replaced at the same point under another id is listed as
    // removed first, then as made.
    for (const auto& [id, point] : before)
        if (!now.contains(id)) changes.push_back({point, true});
    for (const auto& [id, point] : now)
        if (!before.contains(id)) changes.push_back({point, false});
    return changes;
}

std::optional<std::string> inRootNamespace(const std::string& mountPoint, const std::string& realRoot,
                                           const std::string& root) {
    if (realRoot.empty() || !isInside(mountPoint, realRoot)) return std::nullopt;
    // With real root /data and root /link, /data/x leaves /x here and becomes /link/x.
    const std::string rest = mountPoint.substr(realRoot == "/" ? 0 : realRoot.size());
    if (rest.empty() || rest == "/") return root;
    return (root == "/" ? std::string() : root) + rest;
}

}  // namespace marrowfen::Journal
