#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "app/model/preferences.h"
#include "core/device_backups.h"
#include "core/suggestions.h"

namespace marrowfen::OverviewCards {

// The texts of a card and whether its clean-up runs (a spinner and `busyText` then stand in
// for its buttons).
struct Card {
    QString headline;
    QString detail;
    bool isBusy = false;
    QString busyText;
    // The primary button (it deletes) shows only where the removal can succeed.
    bool offersPrimary = true;
};

// The names of the first two hidden items, joined by ", ".
QString hiddenNames(const Suggestions::TrashInfo& trash);
// "12 GB is sitting in the Trash"; when the hidden items make up half of it or more, the
// second line names them, else it says the space stays taken. Busy while `emptying`.
Card trashCard(const Suggestions::TrashInfo& trash, bool emptying, const QLocale& locale = QLocale());

// "64 GB in an old backup of Sam's phone"; the second line says when it was last made,
// relative to `now`, when that is known. Busy while `deleting`. "Delete backup" only where
// the user may remove it (`removable`).
Card backupCard(const DeviceBackup& backup, const QDateTime& now, bool deleting, bool removable = true,
                const QLocale& locale = QLocale());

}  // namespace marrowfen::OverviewCards
