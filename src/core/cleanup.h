#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/deletion_guard.h"
#include "core/git_worktrees.h"
#include "platform/trash.h"

namespace marrowfen::Cleanup {

// The git options put first in every git run: no file-system monitor, no hooks.
inline const std::vector<std::string> safeGitOptions = {"-c", "core.fsmonitor=false", "-c",
                                                        "core.hooksPath=/dev/null"};

// How one worktree is removed: a git run (arguments without the tool name), or deleting the
// folder through deletePath().
struct WorktreeRemoval {
    struct Git {
        std::vector<std::string> arguments;
        friend bool operator==(const Git&, const Git&) = default;
    };
    struct DeleteFolder {
        std::string path;
        friend bool operator==(const DeleteFolder&, const DeleteFolder&) = default;
    };
    std::variant<Git, DeleteFolder> action;
    friend bool operator==(const WorktreeRemoval&, const WorktreeRemoval&) = default;
};

// Both deletions work on descriptors and follow no symbolic link at any level below the home
// folder (and none at all for paths outside it): a link met on the way, or swapped in during
// the deletion, stops it and nothing past the link is touched. The home folder's own path may
// hold links (it is the system's). Neither enters a file system mounted inside the target (nor
// deletes a target that is itself a mount point): that stops it with a refusal
// "<path> is another file system". Synchronous; call off the main thread.

// Removes `path` (a whole folder tree when it is a folder) after the guard allowed it with
// default options. `partial` in the failure tells that some of the tree was already removed.
// An item directly inside the home Trash's files/ takes its .trashinfo record with it.
std::optional<CleanupFailure> deletePath(std::string_view path, const DeletionGuard& guard);

// Moving one item to the Trash: the guard's refusal, or what the Trash did.
struct TrashMove {
    std::optional<std::string_view> refusal;  // the guard's reason; nothing was tried
    std::string refusedPath;                  // the displayed path a refusal names
    Platform::Trash::Result result;           // when not refused
};

// Moves `path` to the home Trash after the guard allowed it (outside the home folder allowed,
// a link at the path refused). Synchronous, quick (a rename).
TrashMove moveToTrash(std::string_view path, const DeletionGuard& guard);

// Removes every entry of `folder` and keeps the folder. Each entry passes the guard with
// outside-home allowed and links meant as links (a link entry goes, its target stays). Stops
// at the first refused or failed entry; `partial` then tells whether anything went before.
std::optional<CleanupFailure> deleteContents(std::string_view folder, const DeletionGuard& guard);

// A catalogue folder emptied: the folder itself passes the guard with default options first
// (inside the home folder, no link at or on the way to it), then deleteContents() empties it.
std::optional<CleanupFailure> emptyFolder(std::string_view folder, const DeletionGuard& guard);

// Removes a worktree the way worktreeRemoval() says. A git run goes through `runGit` (the
// arguments without the tool name) once the guard allowed the folder (outside the home folder
// allowed, as git's own removal is), and names the folder in the guard's normal form, a plain
// absolute path git cannot read as an option. A folder deletion of an orphaned worktree
// happens only while it is still orphaned: with its admin folder back, deleting it whole
// would lose work git guards.
std::optional<CleanupFailure> removeWorktree(
    const GitWorktree& worktree, std::optional<int64_t> uncommittedChanges, const DeletionGuard& guard,
    const std::function<std::optional<CleanupFailure>(const std::vector<std::string>& arguments)>& runGit);

// True for an errno value that means missing permission (EPERM, EACCES).
bool isPermissionError(int error);

// git worktree remove (with --force only for a known count of at least 1) when the worktree
// has a repository and is not orphaned; else deleting its folder.
WorktreeRemoval worktreeRemoval(const GitWorktree& worktree, std::optional<int64_t> uncommittedChanges);

}  // namespace marrowfen::Cleanup
