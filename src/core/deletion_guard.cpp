#include "core/deletion_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/paths.h"
#include "platform/home_locations.h"
#include "platform/path_text.h"
#include "platform/user_dirs.h"

namespace marrowfen {

namespace {

// The top-level system folders and their kind.
constexpr std::string_view kSystemFolders[] = {
    "/", "/usr", "/bin", "/sbin", "/etc", "/var", "/tmp", "/opt",
    "/home", "/root", "/boot", "/boot/efi", "/efi", "/dev", "/proc", "/sys", "/run", "/run/media", "/run/user",
    "/srv", "/mnt", "/media", "/lib", "/lib32", "/lib64", "/libx32", "/snap", "/lost+found", "/nix",
    "/usr/bin", "/usr/sbin", "/usr/lib", "/usr/lib32", "/usr/lib64", "/usr/libexec", "/usr/include", "/usr/share",
    "/usr/src", "/usr/local", "/usr/local/bin", "/usr/local/lib", "/usr/local/share",
    "/var/home", "/var/lib", "/var/cache", "/var/log", "/var/tmp", "/var/spool", "/var/mail", "/var/opt",
};

// The home places: the home folder itself (the empty one), the XDG base folders and the
// default XDG user folders.
constexpr std::string_view kHomePlaces[] = {
    "", ".config", ".local", ".local/share", ".local/state", ".local/bin", ".cache",
    "Desktop", "Documents", "Downloads", "Music", "Pictures", "Public", "Templates", "Videos",
};


// The folder with every link resolved, or nothing when it does not resolve.
std::optional<std::string> realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// The real path of the entry `normal` names: the folder that holds it resolved, its own name
// kept (a link at the path stays the link). Nothing when that folder does not resolve.
std::optional<std::string> realForm(const std::string& normal) {
    if (normal == "/") return normal;
    auto folder = realPath(Paths::parent(normal));
    if (!folder) return std::nullopt;
    return Paths::join(*folder, Paths::lastComponent(normal));
}

bool strictlyInside(std::string_view path, std::string_view folder) {
    return folder == "/" ? path.size() > 1 && path.front() == '/'
                         : path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

// The user's configured XDG user folders, as written (lexically normal), from user-dirs.dirs.
std::vector<std::string> configuredUserFolders(const std::string& home) {
    // Read with the system's calls: a folder or a device in the file's place reads as nothing.
    const std::string path = Platform::configHome(home) + "/user-dirs.dirs";
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[4096];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
    }
    ::close(fd);
    std::vector<std::string> out;
    for (const std::string& folder : Platform::userDirsFolders(text, home))
        if (auto normal = Platform::lexicallyNormal(folder)) out.push_back(std::move(*normal));
    return out;
}

}  // namespace

DeletionGuard::DeletionGuard(std::string_view home) : home_(home) {
    const auto normalHome = normalForm(home_);
    knowsHome_ = normalHome && *normalHome != "/";
    for (std::string_view folder : kSystemFolders) protected_.emplace(folder);
    const auto add = [this](std::string_view path) {
        auto normal = normalForm(path);
        if (!normal) return;
        // The folder a link names, resolved now: deleting it, or a folder holding it, would
        // take the protected folder as surely as deleting the written one.
        if (auto real = realPath(*normal)) protected_.insert(std::move(*real));
        protected_.insert(std::move(*normal));
    };
    add(home_);
    add(Paths::parent(home_));
    for (std::string_view place : kHomePlaces) add(Paths::join(home_, place));
    add(Platform::dataHome(home_));
    add(Platform::configHome(home_));
    add(Platform::cacheHome(home_));
    add(Platform::dataHome(home_) + "/Trash");
    // The Trash's own folders: deleting or moving one would orphan the other's records.
    add(Platform::dataHome(home_) + "/Trash/files");
    add(Platform::dataHome(home_) + "/Trash/info");
    for (const auto& folder : configuredUserFolders(home_)) add(folder);
    if (knowsHome_) realHome_ = realPath(*normalHome).value_or(std::string());
}

std::optional<std::string> DeletionGuard::normalForm(std::string_view path) {
    return Platform::foldedAbsolute(path);
}

std::optional<std::string_view> DeletionGuard::check(std::string_view path, Options options) const {
    if (!knowsHome_) return noHomeFolder;
    const auto normal = normalForm(path);
    if (!normal) return notPlainAbsolute;
    const auto real = realForm(*normal);
    const auto isProtected = [this](const std::string& form) { return protected_.contains(form); };
    if (isProtected(*normal) || (real && isProtected(*real))) return protectedFolder;
    const bool insideHome = strictlyInside(*normal, home_) || (real && !realHome_.empty() && strictlyInside(*real, realHome_));
    if (!options.outsideHomeAllowed && !insideHome) return outsideHome;
    // The set is ordered, so the paths below `form` follow its "form/" right away.
    const auto holdsProtected = [this](const std::string& form) {
        const std::string below = form == "/" ? form : form + '/';
        const auto next = protected_.lower_bound(below);
        return next != protected_.end() && next->starts_with(below);
    };
    if (holdsProtected(*normal) || (real && holdsProtected(*real))) return holdsProtectedFolder;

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

CheckedPath DeletionGuard::allow(std::string_view path, Options options) const {
    CheckedPath out;
    out.reason = check(path, options);
    if (!out.reason) {
        out.path = *normalForm(path);
        return out;
    }
    // Name the link itself when it is on the way rather than at the path.
    const auto link = *out.reason == symbolicLink ? linkOnTheWay(path) : std::nullopt;
    out.refusal = CleanupFailure::refused(Paths::display(link ? *link : std::string(path), home_) + " " +
                                          std::string(*out.reason));
    return out;
}

std::optional<std::string> DeletionGuard::linkOnTheWay(std::string_view path) const {
    const auto normal = normalForm(path);
    if (!normal) return std::nullopt;
    // A link on the way would let a deletion reach a place the checks never saw. The home
    // folder's own path is the system's and may hold links.
    const bool insideHome = home_ == "/" || (normal->size() > home_.size() && normal->starts_with(home_) &&
                                             (*normal)[home_.size()] == '/');
    // Skips the home folder's own components. For home /home/u and path /home/u/a/b/c the search
    // starts at index 8 and tests /home/u/a, then /home/u/a/b; outside home it starts at the first
    // component.
    size_t at = !insideHome || home_ == "/" ? 1 : home_.size() + 1;
    while (true) {
        const size_t slash = normal->find('/', at);
        // The last component is never tested here, since whether it may be a link depends on the
        // options in check().
        if (slash == std::string::npos) return std::nullopt;
        const std::string folder = normal->substr(0, slash);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return folder;
        at = slash + 1;
    }
}

}  // namespace marrowfen
