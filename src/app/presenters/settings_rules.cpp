/*
 * Supplies the choices, row orders and fixed texts of the settings screen as plain values, keeping
 * no state that changes between calls. Each entry list pairs a stored number with its label, and
 * selectedIndex leads from a stored number back to a position in such a list. The row functions
 * turn the presence and what the build offers into the rows to show, while the notification
 * command is picked by asking the caller's predicate.
 */
#include "app/presenters/settings_rules.h"

#include <QLocale>

#include <array>

namespace marrowfen::SettingsRules {

QList<Entry> thresholdEntries() {
    static constexpr std::array<int64_t, 10> values{5, 10, 15, 20, 30, 50, 75, 100, 150, 200};
    QList<Entry> entries;
    // The number is formatted in the default locale at each call, so a changed default shows in
    // the next list built.
    for (int64_t gb : values)
        entries.push_back({gb, QStringLiteral("%1 GB free").arg(QLocale().toString(qlonglong(gb)))});
    return entries;
}

QList<Entry> intervalEntries() {
    return {{3, QStringLiteral("Every 3 hours")},
            {6, QStringLiteral("Every 6 hours")},
            {12, QStringLiteral("Every 12 hours")},
            {24, QStringLiteral("Once a day")}};
}

QList<Entry> scopeEntries() {
    // The enum's own number is the stored value, so renumbering ScanScope would change what an
    // already saved setting means.
    return {{int64_t(ScanScope::home), QStringLiteral("Home folder")},
            {int64_t(ScanScope::disk), QStringLiteral("Entire disk")}};
}

QList<Entry> presenceEntries() {
    return {{int64_t(AppPresence::menuBar), QStringLiteral("Tray")},
            {int64_t(AppPresence::dock), QStringLiteral("Window")}};
}

int selectedIndex(const QList<Entry>& entries, int64_t stored) {
    // The match is exact and the first one wins: a stored 25 gives -1 with thresholdEntries, not
    // the nearest level.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].value == stored) return int(i);
    return -1;
}

QList<GeneralRow> generalRows(AppPresence presence, bool usageOffered) {
    QList<GeneralRow> rows{GeneralRow::presence};
    if (presence == AppPresence::menuBar) rows.append(GeneralRow::freeSpace);
    rows.append(GeneralRow::openAtLogin);
    if (usageOffered) rows.append(GeneralRow::shareUsage);
    return rows;
}

QList<UpdatesRow> updatesRows(bool updatesOffered) {
    if (!updatesOffered) return {};
    return {UpdatesRow::version};
}

QString warningFootnote() {
    return QStringLiteral("Orange in the tray below this level, red at half. You also get a notification.");
}

QString freeSpaceTitle() { return QStringLiteral("Show free space on the tray icon"); }

QString scanFootnote() {
    return QStringLiteral("Runs quietly in the background while your computer is idle.");
}

QString usageFootnote() {
    return QStringLiteral(
        "Once a day, Marrowfen tells us it's in use, with its version and your system version. "
        "Nothing about you or your files.");
}

QString loginFailure() {
    return QStringLiteral("Couldn't change this. Make sure the autostart folder can be written.");
}

QString versionTitle(const QString& version) {
    return QStringLiteral("Version ") + version;
}

QStringList notificationSettingsCommand(const std::function<bool(const QString&)>& installed) {
    static const std::array<QStringList, 4> candidates{
        QStringList{QStringLiteral("gnome-control-center"), QStringLiteral("notifications")},
        QStringList{QStringLiteral("kcmshell6"), QStringLiteral("kcm_notifications")},
        QStringList{QStringLiteral("kcmshell5"), QStringLiteral("kcm_notifications")},
        QStringList{QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")},
    };
    // Only the program name goes to the predicate, and asking stops at the first hit, so the order
    // above decides when several tools are present.
    for (const QStringList& command : candidates)
        if (installed(command.front())) return command;
    return {};
}

}  // namespace marrowfen::SettingsRules
