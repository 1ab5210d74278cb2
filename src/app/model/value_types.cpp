/*
 * Copies core records into the gadgets that views bind to, turning standard strings into QString
 * and core dates into QDateTime. The results hold their own copies of the texts and numbers.
 */
#include "app/model/value_types.h"

#include <QVariantMap>

namespace marrowfen {

// Date counts in seconds, and the cast drops any part of a millisecond: 1.2345 s becomes 1234 ms.
QDateTime toDateTime(Date date) { return QDateTime::fromMSecsSinceEpoch(qint64(date.unix() * 1000.0)); }

QDateTime toDateTime(const std::optional<Date>& date) { return date ? toDateTime(*date) : QDateTime(); }

VolumeValue VolumeValue::from(const VolumeStatus& status) {
    return {QString::fromStdString(status.name), status.total, status.free, status.used(), status.usedFraction()};
}

ScanProgressValue ScanProgressValue::from(const DiskScanner::Progress& progress) {
    return {qint64(progress.files), progress.bytes};
}

SnapshotSummary SnapshotSummary::from(const Snapshot& snapshot) {
    // The values are matched to fields by position. Several neighbours share a number type, so a
    // swapped pair would still compile.
    return {toDateTime(snapshot.date),       snapshot.duration,  qint64(snapshot.fileCount),
            QString::fromStdString(snapshot.rootPath()), snapshot.root.size, snapshot.volumeFree};
}

QVariantList locationMaps(const std::vector<Suggestion::Location>& locations) {
    QVariantList maps;
    for (const Suggestion::Location& location : locations)
        maps.append(QVariantMap{{QStringLiteral("path"), QString::fromStdString(location.path)},
                                {QStringLiteral("size"), qint64(location.size)}});
    return maps;
}

TrashValue TrashValue::from(const Suggestions::TrashInfo& trash) {
    return {QString::fromStdString(trash.path), trash.size, trash.hiddenSize(), locationMaps(trash.hiddenItems)};
}

DeviceBackupValue DeviceBackupValue::from(const DeviceBackup& backup) {
    // The closing false is removable: the record alone does not grant deletion, so a caller must
    // set it afterwards.
    return {QString::fromStdString(backup.path), QString::fromStdString(backup.name), toDateTime(backup.lastBackup),
            backup.lastBackup.has_value(), backup.size, false};
}

}  // namespace marrowfen
