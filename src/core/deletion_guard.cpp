#include "core/deletion_guard.h"

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "core/paths.h"
#include "platform/home_locations.h"
#include "platform/path_text.h"

namespace marrowfen {

namespace {

// The other platform's system folders, and Linux's own top-level folders and their kind.
constexpr std::string_view kSystemFolders[] = {
    "/", "/System", "/Library", "/Applications", "/Users", "/private", "/usr", "/bin", "/sbin", "/etc", "/var",
    "/tmp", "/opt", "/Volumes", "/System/Volumes/Data",
    "/home", "/root", "/boot", "/boot/efi", "/efi", "/dev", "/proc", "/sys", "/run", "/run/media", "/run/user",
    "/srv", "/mnt", "/media", "/lib", "/lib32", "/lib64", "/libx32", "/snap", "/lost+found", "/nix",
    "/usr/bin", "/usr/sbin", "/usr/lib", "/usr/lib32", "/usr/lib64", "/usr/libexec", "/usr/include", "/usr/share",
    "/usr/src", "/usr/local", "/usr/local/bin", "/usr/local/lib", "/usr/local/share",
    "/var/home", "/var/lib", "/var/cache", "/var/log", "/var/tmp", "/var/spool", "/var/mail", "/var/opt",
};

// The other platform's main home places (the empty one is the home folder itself).
constexpr std::string_view kHomePlaces[] = {
    "", "Library", "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures",
    "Library/Application Support", "Library/Caches", "Library/Containers", ".Trash",
};

// Linux's own home places: the XDG base folders and the default XDG user folders.
constexpr std::string_view kLinuxHomePlaces[] = {
    ".config", ".local", ".local/share", ".local/state", ".local/bin", ".cache",
    "Desktop", "Documents", "Downloads", "Music", "Pictures", "Public", "Templates", "Videos",
};

std::string dropDataVolume(std::string_view path) { return Paths::logical(path); }

// The user's configured XDG user folders ($HOME/... or absolute), from user-dirs.dirs.
std::vector<std::string> configuredUserFolders(const std::string& home) {
    std::vector<std::string> out;
    std::ifstream in(Platform::configHome(home) + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string::npos) continue;
        if (!line.starts_with("XDG_") || !line.substr(0, eq).ends_with("_DIR")) continue;
        std::string value = line.substr(eq + 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            value = home + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') out.push_back(std::move(value));
    }
    return out;
}

}  // namespace

DeletionGuard::DeletionGuard(std::string_view home) : home_(dropDataVolume(home)) {
    const auto normalHome = normalForm(home_);
    knowsHome_ = normalHome && *normalHome != "/";
    for (std::string_view folder : kSystemFolders) protected_.emplace(folder);
    const auto add = [this](std::string_view path) {
        if (auto normal = normalForm(path)) protected_.insert(std::move(*normal));
    };
    add(home_);
    add(Paths::parent(home_));
    for (std::string_view place : kHomePlaces) {
        add(Paths::join(home_, place));
        // The same place in the freedesktop layout (".Trash" -> ".local/share/Trash", ...).
        add(Paths::join(home_, Platform::mapHomeRelative(place, home_)));
    }
    for (std::string_view place : kLinuxHomePlaces) add(Paths::join(home_, place));
    add(Platform::dataHome(home_));
    add(Platform::configHome(home_));
    add(Platform::cacheHome(home_));
    add(Platform::dataHome(home_) + "/Trash");
    for (const auto& folder : configuredUserFolders(home_)) add(folder);
}

std::optional<std::string> DeletionGuard::normalForm(std::string_view path) {
    return Platform::foldedAbsolute(dropDataVolume(path));
}

std::optional<std::string_view> DeletionGuard::check(std::string_view path, Options options) const {
    if (!knowsHome_) return noHomeFolder;
    const auto normal = normalForm(path);
    if (!normal) return notPlainAbsolute;
    if (protected_.contains(*normal)) return protectedFolder;
    const bool insideHome = home_ == "/" || (normal->size() > home_.size() && normal->starts_with(home_) &&
                                             (*normal)[home_.size()] == '/');
    if (!options.outsideHomeAllowed && !insideHome) return outsideHome;
    // The set is ordered, so the paths below `normal` follow its "normal/" right away.
    const std::string below = *normal + '/';
    if (const auto next = protected_.lower_bound(below); next != protected_.end() && next->starts_with(below))
        return holdsProtectedFolder;

    if (linkOnTheWay(*normal)) return symbolicLink;
    if (!options.linkItself) {
        std::string asGiven(path);
        if (asGiven.size() >= 2 && asGiven.back() == '/') asGiven.pop_back();
        struct stat st {};
        if (::lstat(asGiven.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return symbolicLink;
        // "." components folded above may hide a link the given form names differently.
        if (::lstat(normal->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return symbolicLink;
    }
    return std::nullopt;
}

std::optional<std::string> DeletionGuard::linkOnTheWay(std::string_view path) const {
    const auto normal = normalForm(path);
    if (!normal) return std::nullopt;
    // A link on the way would let a deletion reach a place the checks never saw. The home
    // folder's own path is the system's and may hold links.
    const bool insideHome = home_ == "/" || (normal->size() > home_.size() && normal->starts_with(home_) &&
                                             (*normal)[home_.size()] == '/');
    size_t at = !insideHome || home_ == "/" ? 1 : home_.size() + 1;
    while (true) {
        const size_t slash = normal->find('/', at);
        if (slash == std::string::npos) return std::nullopt;
        const std::string folder = normal->substr(0, slash);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return folder;
        at = slash + 1;
    }
}

}  // namespace marrowfen
