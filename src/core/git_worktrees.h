#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/snapshot.h"

namespace marrowfen {

// A linked git worktree found in a snapshot; identified by `path`.
struct GitWorktree {
    std::string path;                            // absolute
    int64_t size = 0;                            // from the folder's snapshot node
    std::optional<std::string> repository;       // last component of repositoryPath
    std::optional<std::string> repositoryPath;   // where git runs for the repository: the folder
                                                 // holding its ".git", or the git folder itself
                                                 // (a bare repository, a separate git folder)
    std::optional<std::string> branch;           // branch, or 7-character id when detached
    std::optional<Date> lastUsed;                // newer of the admin folder's HEAD and index
    bool isOrphaned = false;                     // the admin folder is certainly gone

    std::string name() const;
    // Orphaned: always old. Else true only when lastUsed lies strictly more than `afterDays`
    // before `now`.
    bool isOld(Date now, double afterDays) const;

    friend bool operator==(const GitWorktree&, const GitWorktree&) = default;
};

namespace GitWorktrees {

using Inspector = std::function<std::optional<GitWorktree>(const std::string& path, int64_t size)>;

// Walks the snapshot for folders flagged as worktrees of at least `minimum` bytes (never
// descending into a flagged folder) and inspects each; largest first, stable. No git run.
std::vector<GitWorktree> find(const Snapshot& snapshot, int64_t minimum);
std::vector<GitWorktree> find(const Snapshot& snapshot, int64_t minimum, const Inspector& inspect);

// Reads git's own link files for the folder at `path` (logical form). Nothing when the folder
// is not a consistent linked worktree, or when it cannot be told whether its admin folder
// still exists (an unreadable repository, or one whose place may be on a disk that is not
// there now: a bare mount point, a removable-media or fstab place with nothing mounted): only
// a certainly missing admin folder (pruned, or its repository deleted or moved away) gives an
// orphaned record, since an orphaned worktree is deleted whole.
std::optional<GitWorktree> inspect(const std::string& path, int64_t size);

// The admin folder named by a link file's "gitdir:" line, absolute against `base`.
std::optional<std::string> parseGitdir(std::string_view text, std::string_view base);

// The branch named by a HEAD file, the short id of a detached HEAD, or nothing.
std::optional<std::string> parseBranch(std::string_view text);

}  // namespace GitWorktrees

}  // namespace marrowfen
