/*
 * Turns a list of worktrees into what a section of the user interface shows. partition splits the
 * row indexes by isStale and totals each group; those counts and sizes suit toggleLabel and
 * emptyText, which pick the wording, while subtitle describes a single worktree. Nothing is stored
 * between calls, and the caller passes in the current time.
 */
#include "app/presenters/worktree_section.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/model/locale_format.h"
#include "app/model/value_types.h"
#include "app/presenters/relative_time.h"

namespace marrowfen::WorktreeSection {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("WorktreeSection", text); }
}  // namespace

bool isStale(const GitWorktree& worktree, Date now) { return worktree.isOld(now, staleAfterDays); }

Partition partition(const std::vector<GitWorktree>& worktrees, Date now, bool showAll) {
    Partition result;
    std::vector<int> active;
    for (int i = 0; i < int(worktrees.size()); ++i) {
        const GitWorktree& worktree = worktrees[size_t(i)];
        if (isStale(worktree, now)) {
            result.rows.push_back(i);
            ++result.staleCount;
            result.staleSize += worktree.size;
        } else {
            active.push_back(i);
            ++result.activeCount;
            result.activeSize += worktree.size;
        }
    }
    // The stale rows are already in place, so appending keeps them first. With worktrees stale,
    // active, stale the rows are 0, 2, or with showAll 0, 2, 1.
    if (showAll) result.rows.insert(result.rows.end(), active.begin(), active.end());
    return result;
}

QString subtitle(const GitWorktree& worktree, Date now) {
    if (worktree.isOrphaned) return tr("Repository is gone");
    QStringList parts;
    if (worktree.repository) parts << QString::fromStdString(*worktree.repository);
    if (worktree.branch) parts << QString::fromStdString(*worktree.branch);
    if (worktree.lastUsed) parts << tr("used ") + RelativeTime::string(toDateTime(worktree.lastUsed), toDateTime(now));
    return parts.join(QStringLiteral(" · "));
}

QString toggleLabel(bool showAll, int activeCount, int64_t activeSize) {
    if (showAll) return tr("Hide active worktrees");
    // Just a count of one drops the plural s, so zero reads "Show 0 active worktrees".
    return tr("Show ") + QString::number(activeCount) + tr(" active worktree") +
           (activeCount == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" · ") + formatBytes(activeSize);
}

QString emptyText(int staleCount, bool showAll) {
    return staleCount == 0 && !showAll ? tr("No worktrees untouched for a month.") : QString();
}

}  // namespace marrowfen::WorktreeSection
