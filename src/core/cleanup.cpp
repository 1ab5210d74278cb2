#include "core/cleanup.h"

#include <cerrno>

namespace marrowfen::Cleanup {

std::optional<CleanupFailure> deletePath(std::string_view, const DeletionGuard&) {
    return CleanupFailure::other("not implemented yet");
}

std::optional<CleanupFailure> deleteContents(std::string_view, const DeletionGuard&) {
    return CleanupFailure::other("not implemented yet");
}

bool isPermissionError(int error) { return error == EPERM || error == EACCES; }

WorktreeRemoval worktreeRemoval(const GitWorktree& worktree, std::optional<int64_t>) {
    return {WorktreeRemoval::DeleteFolder{worktree.path}};
}

}  // namespace marrowfen::Cleanup
