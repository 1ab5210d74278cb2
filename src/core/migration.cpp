#include "core/migration.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/paths.h"

namespace marrowfen::Migration {

namespace {

// The stored value whatever its type; the store reads a value of another type as missing.
std::optional<Platform::UserDefaults::Value> storedValue(const Platform::UserDefaults& defaults, std::string_view key) {
    if (auto v = defaults.boolean(key)) return *v;
    if (auto v = defaults.integer(key)) return *v;
    if (auto v = defaults.number(key)) return *v;
    if (auto v = defaults.string(key)) return *v;
    if (auto v = defaults.stringList(key)) return *v;
    return std::nullopt;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    // A link to a folder moves as the link and keeps working; a file is never history.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool somethingAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

Result fromLoftmere(Platform::UserDefaults& defaults, Platform::UserDefaults* oldDefaults,
                    std::string_view supportDirectory) {
    Result result;
    if (!defaults.contains("hasStarted") && oldDefaults && oldDefaults->contains("hasStarted")) {
        // "hasStarted" comes last, so an interrupted copy is simply done again next time.
        for (std::string_view key : settingKeys) {
            if (auto value = storedValue(*oldDefaults, key)) defaults.set(key, std::move(*value));
        }
        result.copiedSettings = true;
    }

    const std::string former = Paths::join(supportDirectory, formerFolderName);
    const std::string current = Paths::join(supportDirectory, currentFolderName);
    if (isFolder(former) && !somethingAt(current)) {
        // No replacing: a folder that appeared meanwhile at the new path stays as it is.
        if (::renameat2(AT_FDCWD, former.c_str(), AT_FDCWD, current.c_str(), RENAME_NOREPLACE) == 0) {
            result.movedHistory = true;
        } else {
            result.error = "Couldn't move scan history: " + std::string(std::strerror(errno));
        }
    }
    return result;
}

}  // namespace marrowfen::Migration
