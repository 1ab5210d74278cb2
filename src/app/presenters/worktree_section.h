#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/date.h"
#include "core/git_worktrees.h"

namespace marrowfen::WorktreeSection {

// Days without use after which a worktree is stale.
inline constexpr double staleAfterDays = 30;

// Orphaned, or last used strictly more than 30 days before `now`; never without a last use.
bool isStale(const GitWorktree& worktree, Date now);

// The rows in the order they show: the stale ones, then (with `showAll`) the active ones, each
// group in the list's order; indexes into `worktrees`. The sizes and counts are per group,
// whatever shows.
struct Partition {
    std::vector<int> rows;
    int staleCount = 0;
    int64_t staleSize = 0;
    int activeCount = 0;
    int64_t activeSize = 0;
};
Partition partition(const std::vector<GitWorktree>& worktrees, Date now, bool showAll);

// "Repository is gone" when orphaned; else repository, branch and "used <relative time>", the
// present ones joined by " · "; empty with none.
QString subtitle(const GitWorktree& worktree, Date now);

// "Hide active worktrees" while they show, else "Show 2 active worktrees · 1.2 GB" (singular
// for exactly one).
QString toggleLabel(bool showAll, int activeCount, int64_t activeSize);

// The status line under the header when no worktree is stale and the active ones are hidden;
// empty otherwise.
QString emptyText(int staleCount, bool showAll);

}  // namespace marrowfen::WorktreeSection
