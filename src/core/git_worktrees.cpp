#include "core/git_worktrees.h"

#include "core/paths.h"

namespace marrowfen {

std::string GitWorktree::name() const { return Paths::lastComponent(path); }

bool GitWorktree::isOld(Date, double) const { return isOrphaned; }

namespace GitWorktrees {

std::vector<GitWorktree> find(const Snapshot& snapshot, int64_t minimum) {
    return find(snapshot, minimum, GitWorktrees::inspect);
}

std::vector<GitWorktree> find(const Snapshot&, int64_t, const Inspector&) { return {}; }

std::optional<GitWorktree> inspect(const std::string&, int64_t) { return std::nullopt; }

std::optional<std::string> parseGitdir(std::string_view, std::string_view) { return std::nullopt; }

std::optional<std::string> parseBranch(std::string_view) { return std::nullopt; }

}  // namespace GitWorktrees

}  // namespace marrowfen

size_t std::hash<marrowfen::GitWorktree>::operator()(const marrowfen::GitWorktree& worktree) const noexcept {
    return std::hash<std::string>{}(worktree.path);
}
