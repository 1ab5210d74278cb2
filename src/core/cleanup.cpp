#include "core/cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/paths.h"
#include "platform/mount_identity.h"
#include "platform/no_follow.h"
#include "platform/trash.h"

namespace marrowfen::Cleanup {

namespace {

std::string errorText(int error) { return std::strerror(error); }

constexpr std::string_view anotherFileSystem = "is another file system";

using Platform::MountIdentity;
using Platform::mountOf;

// True when the folder open as `fd` is where a file system is mounted.
bool isMountRoot(int fd) {
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &st) == 0 &&
        (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Older kernels: the folder above lies on another mount.
    const int up = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (up < 0) return false;
    const auto here = mountOf(fd), above = mountOf(up);
    ::close(up);
    return here && above && !here->sameMount(*above);
}

// True when the entry `name` of the folder `dir` is a file or folder marked immutable or
// append-only. Other kinds are never opened (opening a device can act on it).
bool isUnchangeable(int dir, const char* name) {
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return false;
    const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool flagged = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::close(fd);
    return flagged;
}

// Removes entries below one descriptor without following links; counts what went.
class Remover {
public:
    // `mount`: the mount the deletion stays on. The scan never entered a file system mounted
    // inside the target, so what lies there was never shown and is never deleted; the mount
    // point itself could not be removed anyway.
    Remover(std::string home, std::optional<MountIdentity> mount) : home_(std::move(home)), mount_(mount) {}

    size_t removed = 0;
    std::optional<CleanupFailure> failure;

    // Removes `name` in the folder `dir` (a link as the link, a folder with all inside it).
    bool remove(int dir, const std::string& name, const std::string& path) {
        struct stat before {};
        if (::fstatat(dir, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return fail(errno, path);
        if (!S_ISDIR(before.st_mode)) {
            if (::unlinkat(dir, name.c_str(), 0) != 0) return failRemoval(dir, name, errno, path);
            ++removed;
            return true;
        }
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return fail(errno, path);
        struct stat opened {};
        // Swapped between the look and the open: leave it alone.
        if (::fstat(fd, &opened) != 0 || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino) {
            ::close(fd);
            return fail(ESTALE, path);
        }
        const auto here = mountOf(fd);
        if (!here || !mount_ || !here->sameMount(*mount_)) {
            const int error = here && mount_ ? EXDEV : EIO;
            ::close(fd);
            return fail(error, path);
        }
        const bool emptied = removeContents(fd, path);
        ::close(fd);
        if (!emptied) return false;
        if (::unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0) return failRemoval(dir, name, errno, path);
        ++removed;
        return true;
    }

    // Removes every entry of the open folder `fd`.
    bool removeContents(int fd, const std::string& path) {
        std::vector<std::string> names;
        if (!list(fd, names)) return fail(errno, path);
        for (const auto& name : names) {
            if (!remove(fd, name, Paths::join(path, name))) return false;
        }
        return true;
    }

    // The folder's entry names, "." and ".." left out.
    static bool list(int fd, std::vector<std::string>& names) {
        const int copy = ::dup(fd);
        if (copy < 0) return false;
        DIR* dir = ::fdopendir(copy);
        if (!dir) {
            const int saved = errno;
            ::close(copy);
            errno = saved;
            return false;
        }
        ::rewinddir(dir);
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
            errno = 0;
        }
        const int saved = errno;
        ::closedir(dir);
        errno = saved;
        return saved == 0;
    }

    // A removal of `name` in `dir` that failed. EPERM is also what an immutable or append-only
    // entry, or folder, gives: name that item rather than a permission the user could grant.
    bool failRemoval(int dir, const std::string& name, int error, const std::string& path) {
        if (error == EPERM) {
            if (isUnchangeable(dir, name.c_str())) {
                failure = CleanupFailure::unchangeable(Paths::display(path, home_));
                return false;
            }
            if (isUnchangeable(dir, ".")) {
                failure = CleanupFailure::unchangeable(Paths::display(Paths::parent(path), home_));
                return false;
            }
        }
        return fail(error, path);
    }

    bool fail(int error, const std::string& path) {
        if (error == ESTALE) {
            failure = CleanupFailure::other(Paths::display(path, home_) + " changed while it was being deleted");
        } else if (error == EXDEV) {
            failure = CleanupFailure::refused(Paths::display(path, home_) + " " + std::string(anotherFileSystem));
        } else if (isPermissionError(error)) {
            failure = CleanupFailure::needsFullDiskAccess(Paths::display(path, home_));
        } else {
            failure = CleanupFailure::other("Couldn't delete " + Paths::display(path, home_) + ": " + errorText(error));
        }
        return false;
    }

    std::optional<CleanupFailure> result() {
        if (failure) failure->partial = removed > 0;
        return failure;
    }

private:
    std::string home_;
    std::optional<MountIdentity> mount_;
};

// A failure of the walk to the target: a link on the way is a refusal, the rest as removals.
CleanupFailure walkFailure(int error, const std::string& failedAt, const std::string& target,
                           const std::string& home) {
    if (error == ELOOP)
        return CleanupFailure::refused(Paths::display(failedAt, home) + " " + std::string(DeletionGuard::symbolicLink));
    Remover remover(home, std::nullopt);
    remover.fail(error, target);
    return *remover.failure;
}

std::string withoutFinalSlash(std::string_view path) {
    std::string out(path);
    if (out.size() >= 2 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace

namespace {

// The record of a Trash item that went: an item directly inside the home Trash's files/
// folder (the open folder `parent`) has its "<name>.trashinfo" in info/, which goes with it.
void dropTrashRecord(int parent, const std::string& name, const std::string& home) {
    const Platform::Trash trash = Platform::Trash::forHome(home);
    struct stat here {}, files {};
    if (::fstat(parent, &here) != 0 || ::stat(trash.filesFolder().c_str(), &files) != 0 ||
        here.st_dev != files.st_dev || here.st_ino != files.st_ino)
        return;
    const int info = Platform::NoFollow::openFolder(trash.infoFolder(), home);
    if (info < 0) return;
    ::unlinkat(info, (name + ".trashinfo").c_str(), 0);
    ::close(info);
}

}  // namespace

std::optional<CleanupFailure> deletePath(std::string_view path, const DeletionGuard& guard) {
    const std::string& home = guard.home();
    const CheckedPath checked = guard.allow(path, {});
    if (!checked.allowed()) return checked.refusal;
    const std::string& normal = checked.path;

    auto parent = Platform::NoFollow::openParent(normal, home);
    if (!parent.ok()) return walkFailure(parent.error, parent.failedAt, normal, home);
    // The guard looked by path; look again on the descriptor, where nothing can be swapped.
    struct stat st {};
    if (::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        ::close(parent.fd);
        return CleanupFailure::refused(Paths::display(path, home) + " " + std::string(DeletionGuard::symbolicLink));
    }
    // The target stays on the mount of the folder that holds it.
    Remover remover(home, mountOf(parent.fd));
    if (remover.remove(parent.fd, parent.name, normal)) dropTrashRecord(parent.fd, parent.name, home);
    ::close(parent.fd);
    return remover.result();
}

TrashMove moveToTrash(std::string_view path, const DeletionGuard& guard) {
    TrashMove out;
    const CheckedPath checked = guard.allow(path, {.outsideHomeAllowed = true, .linkItself = false});
    if (!checked.allowed()) {
        out.refusal = checked.reason;
        out.refusedPath = Paths::display(path, guard.home());
        return out;
    }
    out.result = Platform::Trash::forHome(guard.home()).moveToTrash(checked.path);
    return out;
}

std::optional<CleanupFailure> deleteContents(std::string_view folder, const DeletionGuard& guard) {
    const std::string& home = guard.home();
    if (!guard.knowsHome())
        return CleanupFailure::refused(Paths::display(folder, home) + " " + std::string(DeletionGuard::noHomeFolder));
    const std::string given = withoutFinalSlash(folder);
    struct stat st {};
    if (::lstat(given.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return CleanupFailure::refused(Paths::display(folder, home) + " " + std::string(DeletionGuard::symbolicLink));
    if (folder.empty() || folder.front() != '/') return CleanupFailure::refused("not an absolute path");
    const auto normal = DeletionGuard::normalForm(folder);
    if (!normal)
        return CleanupFailure::refused(Paths::display(folder, home) + " " + std::string(DeletionGuard::notPlainAbsolute));
    // Emptying the home folder, a folder above it or a system folder is never meant.
    const bool systemFolder = guard.protectedPaths().contains(*normal) && !Paths::isInside(*normal, home);
    if (*normal == home || Paths::isInside(home, *normal) || systemFolder)
        return CleanupFailure::refused(Paths::display(folder, home) + " " + std::string(DeletionGuard::protectedFolder));

    std::string failedAt;
    const int fd = Platform::NoFollow::openFolder(*normal, home, &failedAt);
    if (fd < 0) return walkFailure(errno, failedAt, *normal, home);
    std::vector<std::string> names;
    Remover remover(home, mountOf(fd));
    // Emptying a mount point would empty another file system, one the scan never entered.
    if (isMountRoot(fd)) {
        ::close(fd);
        return CleanupFailure::refused(Paths::display(folder, home) + " " + std::string(anotherFileSystem));
    }
    if (!Remover::list(fd, names)) {
        remover.fail(errno, *normal);
        ::close(fd);
        return remover.result();
    }
    for (const auto& name : names) {
        const CheckedPath entry =
            guard.allow(Paths::join(folder, name), {.outsideHomeAllowed = true, .linkItself = true});
        if (!entry.allowed()) {
            remover.failure = entry.refusal;
            break;
        }
        if (!remover.remove(fd, name, entry.path)) break;
    }
    ::close(fd);
    return remover.result();
}

std::optional<CleanupFailure> emptyFolder(std::string_view folder, const DeletionGuard& guard) {
    // The folder itself is tested first: emptying would otherwise follow a link.
    const CheckedPath checked = guard.allow(folder, {});
    if (!checked.allowed()) return checked.refusal;
    return deleteContents(checked.path, guard);
}

std::optional<CleanupFailure> removeWorktree(
    const GitWorktree& worktree, std::optional<int64_t> uncommittedChanges, const DeletionGuard& guard,
    const std::function<std::optional<CleanupFailure>(const std::vector<std::string>& arguments)>& runGit) {
    const WorktreeRemoval removal = worktreeRemoval(worktree, uncommittedChanges);
    if (const auto* git = std::get_if<WorktreeRemoval::Git>(&removal.action)) {
        const CheckedPath checked = guard.allow(worktree.path, {.outsideHomeAllowed = true});
        if (!checked.allowed()) return checked.refusal;
        std::vector<std::string> arguments = git->arguments;
        arguments.back() = checked.path;
        return runGit(arguments);
    }
    if (worktree.isOrphaned) {
        const auto now = GitWorktrees::inspect(worktree.path, worktree.size);
        if (!now || !now->isOrphaned)
            return CleanupFailure::refused(Paths::display(worktree.path, guard.home()) +
                                           " is no longer an orphaned worktree");
    }
    return deletePath(std::get<WorktreeRemoval::DeleteFolder>(removal.action).path, guard);
}

bool isPermissionError(int error) { return error == EPERM || error == EACCES; }

WorktreeRemoval worktreeRemoval(const GitWorktree& worktree, std::optional<int64_t> uncommittedChanges) {
    if (!worktree.repositoryPath || worktree.isOrphaned) return {WorktreeRemoval::DeleteFolder{worktree.path}};
    std::vector<std::string> arguments = safeGitOptions;
    arguments.insert(arguments.end(), {"-C", *worktree.repositoryPath, "worktree", "remove"});
    if (uncommittedChanges && *uncommittedChanges >= 1) arguments.emplace_back("--force");
    arguments.push_back(worktree.path);
    return {WorktreeRemoval::Git{std::move(arguments)}};
}

}  // namespace marrowfen::Cleanup
