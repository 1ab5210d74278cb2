/*
 * Writes the texts of the Trash card and the old-backup card from sizes, names and dates, and
 * marks each card busy from a flag the caller passes. Nothing is deleted or measured here.
 */
#include "app/presenters/overview_cards.h"

#include <QStringList>

#include "app/model/locale_format.h"
#include "app/model/relative_date.h"
#include "app/model/value_types.h"
#include "core/paths.h"

namespace marrowfen::OverviewCards {

// Names follow the order of hiddenItems, last path component only; a single item gives one name
// with no comma.
QString hiddenNames(const Suggestions::TrashInfo& trash) {
    QStringList names;
    for (const Suggestion::Location& item : trash.hiddenItems) {
        if (names.size() == 2) break;
        names.append(QString::fromStdString(Paths::lastComponent(item.path)));
    }
    return names.join(QStringLiteral(", "));
}

Card trashCard(const Suggestions::TrashInfo& trash, bool emptying, const QLocale& locale) {
    Card card;
    card.headline = formatBytes(trash.size, locale) + QStringLiteral(" is sitting in the Trash");
    // Halves are compared as 2 × hidden ≥ size; hidden never exceeds the whole, so no overflow.
    const int64_t hidden = trash.hiddenSize();
    // Subtracting keeps the sum within range where doubling could overflow. With a size of 10,
    // hidden 5 passes (5 >= 5) and hidden 4 does not (4 >= 6).
    if (hidden >= trash.size - hidden)
        card.detail = QStringLiteral("Most of it is hidden (") + hiddenNames(trash) +
                      QStringLiteral("), so your file manager shows the Trash as empty.");
    else
        card.detail = QStringLiteral("It takes space until you empty it.");
    card.isBusy = emptying;
    // Set whether or not the clean-up runs; isBusy decides if it is shown.
    card.busyText = QStringLiteral("Emptying…");
    return card;
}

Card backupCard(const DeviceBackup& backup, const QDateTime& now, bool deleting, bool removable,
                const QLocale& locale) {
    Card card;
    card.headline =
        formatBytes(backup.size, locale) + QStringLiteral(" in an old backup of ") + QString::fromStdString(backup.name);
    // The date is optional, and the sentence about newer backups stands in both branches.
    if (backup.lastBackup)
        card.detail = QStringLiteral("Last backed up ") + relativeDateText(toDateTime(backup.lastBackup), now) +
                      QStringLiteral(". Newer backups aren't affected.");
    else
        card.detail = QStringLiteral("Newer backups aren't affected.");
    card.isBusy = deleting;
    card.busyText = QStringLiteral("Deleting…");
    // The Trash card leaves this field at its default of true; here the caller decides, and the
    // texts stay the same either way.
    card.offersPrimary = removable;
    return card;
}

}  // namespace marrowfen::OverviewCards
