#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "app/model/preferences.h"

namespace marrowfen::SettingsRules {

// One picker entry: the stored value it writes and the text it shows.
struct Entry {
    int64_t value;
    QString text;
};

// The warning levels offered, in whole gigabytes: "5 GB free" ... "200 GB free".
QList<Entry> thresholdEntries();
// The scan intervals offered, in hours, with their labels.
QList<Entry> intervalEntries();
// The scan scopes in declaration order ("Home folder", "Entire disk"), valued by the enum.
QList<Entry> scopeEntries();
// The presences as the two segments, "Tray" then "Window".
QList<Entry> presenceEntries();

// The entry showing as chosen for a stored value: its index, or -1 when the value is not in the
// list (the preferences keep any whole number; nothing is selected and nothing is rewritten).
int selectedIndex(const QList<Entry>& entries, int64_t stored);

// The General card's rows, top to bottom: the free-space switch only in the tray, the usage
// switch only in a build that names a usage endpoint and key (elsewhere it would do nothing).
enum class GeneralRow { presence, freeSpace, openAtLogin, shareUsage };
QList<GeneralRow> generalRows(AppPresence presence, bool usageOffered);

// The Updates card's rows: none without an update service. On Linux the service only checks
// (installing is the package manager's), so there is no "Install updates automatically".
enum class UpdatesRow { version };
QList<UpdatesRow> updatesRows(bool updatesOffered);

// The footnotes and the one failure line.
QString warningFootnote();
// The free-space switch's title.
QString freeSpaceTitle();
QString scanFootnote();
QString usageFootnote();
QString loginFailure();
QString versionTitle(const QString& version);

// The desktop's notification settings tool: the first of GNOME's and KDE's that `installed`
// finds, as program and arguments; empty when none is there.
QStringList notificationSettingsCommand(const std::function<bool(const QString&)>& installed);

}  // namespace marrowfen::SettingsRules
