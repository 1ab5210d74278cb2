/*
 * Empties a freedesktop Trash in an order that keeps items and their records matched: the items in
 * files/ first, then the records in info/. If the first step fails, only records without an item
 * are removed and that failure is returned. Deletions go through Cleanup with the caller's guard.
 */
#include "core/trash_emptier.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "core/cleanup.h"
#include "core/paths.h"

namespace marrowfen::TrashEmptier {

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";

// lstat doesn't follow links, so a dangling symlink still counts as present. So does a path that
// fails with an error other than ENOENT, which keeps its record.
bool missing(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// Collects the names before anything is deleted, so removals can't disturb the directory read. An
// unreadable folder gives an empty list.
std::vector<std::string> entryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

// Removes the records of info/ whose item in files/ no longer exists.
void removeOrphanRecords(const std::string& files, const std::string& info, const DeletionGuard& guard) {
    for (const std::string& name : entryNames(info)) {
        if (!name.ends_with(infoSuffix)) continue;
        // "report.pdf.trashinfo" in info/ belongs to "report.pdf" in files/.
        const std::string item = Paths::join(files, std::string_view(name).substr(0, name.size() - infoSuffix.size()));
        if (missing(item)) Cleanup::deletePath(Paths::join(info, name), guard);
    }
}

}  // namespace

std::optional<CleanupFailure> empty(std::string_view trashFolder, const DeletionGuard& guard) {
    const std::string files = Paths::join(trashFolder, "files");
    const std::string info = Paths::join(trashFolder, "info");

    if (!missing(files)) {
        if (auto failure = Cleanup::deleteContents(files, guard)) {
            if (!missing(info)) removeOrphanRecords(files, info, guard);
            return failure;
        }
    }
    if (missing(info)) return std::nullopt;
    return Cleanup::deleteContents(info, guard);
}

}  // namespace marrowfen::TrashEmptier
