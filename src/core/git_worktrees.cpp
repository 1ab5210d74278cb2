#include "core/git_worktrees.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/paths.h"
#include "platform/home_locations.h"
#include "platform/mount_places.h"
#include "platform/split.h"
#include "platform/utf8.h"

namespace marrowfen {

std::string GitWorktree::name() const { return Paths::lastComponent(path); }

bool GitWorktree::isOld(Date now, double afterDays) const {
    if (isOrphaned) return true;
    if (!lastUsed) return false;
    return now.since(*lastUsed) > afterDays * 86400.0;
}

namespace GitWorktrees {

namespace {

// git's link files are a line or two; anything larger is not one of them.
constexpr size_t kMaxFileSize = 64 * 1024;

// The whole file as UTF-8 text; nothing when unreadable, not a regular file, too large or
// not valid UTF-8.
std::optional<std::string> readText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string text;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<uint64_t>(st.st_size) <= kMaxFileSize;
    if (ok) {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > kMaxFileSize) ok = false;
            if (!ok) break;
        }
    }
    ::close(fd);
    if (!ok || !Platform::Utf8::isValid(text)) return std::nullopt;
    return text;
}

std::string_view trim(std::string_view s, std::string_view blanks) {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

constexpr std::string_view kWhiteAndNewlines = " \t\n\r\v\f";


std::string joinPieces(const std::vector<std::string>& parts, size_t count, bool absolute) {
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < count; ++i) {
        if (i) out.push_back('/');
        out += parts[i];
    }
    return out.empty() ? "." : out;
}

// "." and ".." folded, repeated slashes collapsed, a leading "~" expanded. Textual.
std::string standardise(std::string_view path) {
    std::string expanded(path);
    if (expanded == "~" || expanded.starts_with("~/"))
        expanded = Platform::homeFolder() + expanded.substr(1);
    const bool absolute = !expanded.empty() && expanded.front() == '/';
    std::vector<std::string> out;
    for (auto& part : Platform::splitNonEmpty<std::string>(expanded, '/')) {
        if (part == ".") continue;
        if (part == "..") {
            if (!out.empty() && out.back() != "..") {
                out.pop_back();
            } else if (!absolute) {
                out.push_back(part);
            }
            continue;
        }
        out.push_back(std::move(part));
    }
    return joinPieces(out, out.size(), absolute);
}

// Symbolic links resolved as far as the path exists, then standardised; the part that does
// not exist is kept as written.
std::string resolveAndStandardise(const std::string& path) {
    const std::string standard = standardise(path);
    if (standard.empty() || standard.front() != '/') return standard;
    std::vector<std::string> parts = Platform::splitNonEmpty<std::string>(standard, '/');
    for (size_t keep = parts.size() + 1; keep-- > 0;) {
        const std::string prefix = joinPieces(parts, keep, true);
        char resolved[PATH_MAX];
        if (::realpath(prefix.c_str(), resolved)) {
            std::string out = resolved;
            for (size_t i = keep; i < parts.size(); ++i) out = Paths::join(out, parts[i]);
            return standardise(out);
        }
    }
    return standard;
}

// True only when `name` is confirmed absent from a folder that could be opened and read.
bool confirmedAbsent(const std::string& folder, const std::string& name) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool absent = ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    ::close(fd);
    return absent;
}

bool isEmptyFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

std::optional<timespec> modifiedAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

bool earlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// True when `existing`, the last folder on the way to `gitdir` that is there, may be where the
// file system holding the repository is mounted while its disk is present:
// - a place where removable, network or fstab disks appear, with no file system mounted there;
// - an empty folder with nothing mounted on it that has not changed since the worktree's link
//   file was written: a bare mount point. (Deleting the repository would have changed it.)
bool itsFileSystemMayBeAway(const std::string& existing, const std::string& gitdir, const std::string& linkFile) {
    const auto holding = Platform::mountPointHolding(existing);
    for (const std::string& place : Platform::onDemandMountPlaces()) {
        if (!Paths::isInside(gitdir, place)) continue;
        if (!holding || !Paths::isInside(*holding, place)) return true;
    }
    if (Platform::isMountPoint(existing) || !isEmptyFolder(existing)) return false;
    const auto folderChanged = modifiedAt(existing), linkWritten = modifiedAt(linkFile);
    return !folderChanged || !linkWritten || earlier(*folderChanged, *linkWritten);
}

// The admin folder is certainly gone when the last folder on its recorded way that is still
// there can be read and lacks the next piece (the repository was deleted or moved, or git
// pruned the admin folder), unless that place may belong to a disk that is not there now.
// An unreadable folder on the way proves nothing.
bool adminFolderCertainlyGone(const std::string& gitdir, const std::vector<std::string>& pieces,
                              const std::string& linkFile) {
    for (size_t keep = pieces.size(); keep-- > 0;) {
        const std::string folder = joinPieces(pieces, keep, true);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            return false;
        }
        if (!S_ISDIR(st.st_mode)) continue;
        return confirmedAbsent(folder, pieces[keep]) && !itsFileSystemMayBeAway(folder, gitdir, linkFile);
    }
    return false;
}

std::optional<Date> modified(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Date::fromUnix(static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
}

void walk(const Node& node, const std::string& path, int64_t minimum, const Inspector& inspector,
          std::vector<GitWorktree>& out) {
    for (const Node& child : node.children) {
        if (!child.isDirectory) continue;
        const std::string childPath = Paths::join(path, child.name);
        if (child.isWorktree) {
            if (child.size < minimum) continue;
            if (auto found = inspector(childPath, child.size)) out.push_back(std::move(*found));
            continue;  // never look for worktrees inside a worktree
        }
        walk(child, childPath, minimum, inspector, out);
    }
}

}  // namespace

std::vector<GitWorktree> find(const Snapshot& snapshot, int64_t minimum) {
    return find(snapshot, minimum, GitWorktrees::inspect);
}

std::vector<GitWorktree> find(const Snapshot& snapshot, int64_t minimum, const Inspector& inspector) {
    std::vector<GitWorktree> out;
    if (!inspector) return out;
    walk(snapshot.root, snapshot.root.name, minimum, inspector, out);
    std::stable_sort(out.begin(), out.end(), [](const GitWorktree& a, const GitWorktree& b) { return a.size > b.size; });
    return out;
}

std::optional<GitWorktree> inspect(const std::string& path, int64_t size) {
    const std::string linkFile = Paths::join(path, ".git");
    const auto link = readText(linkFile);
    if (!link) return std::nullopt;
    const auto gitdir = parseGitdir(*link, path);
    if (!gitdir) return std::nullopt;

    // Only "<git folder>/worktrees/<id>": submodules and other link files are not worktrees. The
    // git folder is "<repo>/.git", a bare repository or a separate git folder.
    const auto parts = Platform::splitNonEmpty<std::string>(*gitdir, '/');
    const size_t n = parts.size();
    if (n < 3 || parts[n - 2] != "worktrees") return std::nullopt;
    const bool insideWorkingFolder = parts[n - 3] == ".git";

    GitWorktree record;
    record.path = path;
    record.size = size;

    struct stat st {};
    if (::stat(gitdir->c_str(), &st) != 0) {
        if (errno == ENOENT && adminFolderCertainlyGone(*gitdir, parts, linkFile)) {
            record.isOrphaned = true;
            return record;
        }
        return std::nullopt;  // cannot tell: never call a live worktree orphaned
    }

    // Back-link: the admin folder must belong to this very folder (not to a copy's original).
    const auto back = readText(Paths::join(*gitdir, "gitdir"));
    if (!back) return std::nullopt;
    std::string backPath(trim(*back, kWhiteAndNewlines));
    if (backPath.empty()) return std::nullopt;
    if (backPath.front() != '/') backPath = Paths::join(*gitdir, backPath);  // git's relative form
    if (resolveAndStandardise(backPath) != resolveAndStandardise(linkFile)) return std::nullopt;

    if (const auto common = readText(Paths::join(*gitdir, "commondir"))) {
        const std::string text(trim(*common, kWhiteAndNewlines));
        const std::string joined = !text.empty() && text.front() == '/' ? text : *gitdir + "/" + text;
        if (resolveAndStandardise(joined) != resolveAndStandardise(joinPieces(parts, n - 2, true)))
            return std::nullopt;
    }

    // Where git runs for this repository: the working folder holding ".git", else the git
    // folder itself (git works from a bare or separate git folder as well).
    record.repositoryPath = joinPieces(parts, insideWorkingFolder ? n - 3 : n - 2, true);
    record.repository = Paths::lastComponent(*record.repositoryPath);
    if (const auto head = readText(Paths::join(*gitdir, "HEAD"))) record.branch = parseBranch(*head);
    const auto headDate = modified(Paths::join(*gitdir, "HEAD"));
    const auto indexDate = modified(Paths::join(*gitdir, "index"));
    if (headDate && indexDate)
        record.lastUsed = std::max(*headDate, *indexDate);
    else
        record.lastUsed = headDate ? headDate : indexDate;
    return record;
}

std::optional<std::string> parseGitdir(std::string_view text, std::string_view base) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || !line.starts_with("gitdir:")) continue;
        const std::string_view value = trim(line.substr(7), " \t");
        if (value.empty()) return std::nullopt;
        if (value.front() == '/') return std::string(value);
        return standardise(Paths::join(base, value));
    }
    return std::nullopt;
}

std::optional<std::string> parseBranch(std::string_view text) {
    const std::string_view head = trim(text, kWhiteAndNewlines);
    constexpr std::string_view prefix = "ref: refs/heads/";
    if (head.starts_with(prefix)) return std::string(head.substr(prefix.size()));
    if (head.size() < 7) return std::nullopt;
    if (head.starts_with("ref:")) return std::nullopt;
    return std::string(head.substr(0, 7));
}

}  // namespace GitWorktrees

}  // namespace marrowfen
