#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "core/deletion_guard.h"

namespace marrowfen {

struct CleanupTarget;

// The user-visible texts of clean-ups: the confirmation cards and the one-line results.
// Pure functions of their inputs, so every wording is checked without a model. Byte figures
// go through formatBytes with the given locale; paths arrive already displayed ("~/...").
namespace CleanupTexts {

// The texts of one confirmation card.
struct Card {
    QString title;
    QString subject;
    std::optional<QString> detail;
    QString note;
    QString actionTitle;
};

inline constexpr char16_t separator[] = u" \u00B7 ";  // blank, middle dot, blank

Card moveToTrash(const QString& fileName, int64_t size, const QString& displayedPath, const QLocale& locale);
// `trashSize`: the shown snapshot's node for the Trash folder, when it has one.
Card emptyTrash(std::optional<int64_t> trashSize, const QLocale& locale);
// `lastBackedUp`: the relative date ("3 months ago"), when the backup date is known.
Card deleteBackup(const QString& deviceName, int64_t size, const std::optional<QString>& lastBackedUp,
                  const QLocale& locale);
Card removeWorktree(const QString& name, int64_t size, const QString& displayedPath, const QString& note,
                    const QLocale& locale);
Card deletePermanently(const QString& name, int64_t size, const QString& displayedPath, const QString& note,
                       const QLocale& locale);
Card cleanup(const QString& entryTitle, int64_t size, const QString& note, const QLocale& locale);
Card dockerPrune(int64_t reclaimable, const QLocale& locale);
Card dockerVolumesPrune(int64_t reclaimable, const QLocale& locale);
Card ollamaRemove(const QString& modelName, int64_t size, const QLocale& locale);

// The worktree card's note. `uncommittedChanges` is nothing when they could not be counted;
// it is ignored for an orphaned worktree, which is never counted.
QString worktreeNote(bool isOrphaned, std::optional<int> uncommittedChanges,
                     const std::optional<std::string>& repository);
// The catalogue card's note: the command it runs, or the folder it empties.
QString cleanupNote(const CleanupTarget& target, const QString& displayedFoundPath);

// Notes the views pass to deletePermanently.
QString itemDeletionNote();
QString huggingFaceDeletionNote();

// The line for a run that succeeded. `freed` is now-free minus then-free when both volume
// readings exist; more than 50,000,000 bytes counts as visibly freed.
QString success(const QString& label, std::optional<int64_t> freed, std::optional<int64_t> estimate,
                const QLocale& locale);

// The line for a failed run. A permission failure names the item Marrowfen may not change. A stop after part of the
// work was done says so instead of claiming nothing was deleted.
QString failure(const CleanupFailure& failure);

// The texts of failed tool runs (inside "That didn't work: ..."). `tool` is a name or a path;
// its last component is shown.
QString toolNotFound(const QString& tool);
QString toolTimedOut(const QString& tool);
// A tool whose output passed `limit` bytes and was ended.
QString toolPrintedTooMuch(const QString& tool, int64_t limit, const QLocale& locale = QLocale());

// Moving one item to the Trash.
QString movedToTrash(const QString& fileName, int64_t size, const QLocale& locale);
QString moveToTrashFailed(const QString& fileName, const QString& reason);
QString moveToTrashRefused(const QString& displayedPath, std::string_view reason);


}  // namespace CleanupTexts
}  // namespace marrowfen
