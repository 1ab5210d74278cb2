#pragma once

// Small read-only values the views bind to: a record of the core as a gadget whose fields
// are numbers, texts, booleans and dates. Made on the main thread and copied freely.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

#include "core/date.h"
#include "core/device_backups.h"
#include "core/disk_scanner.h"
#include "core/snapshot.h"
#include "core/suggestions.h"
#include "core/volume_status.h"

namespace marrowfen {

// A date as the views show it; an invalid QDateTime for none.
QDateTime toDateTime(Date date);
QDateTime toDateTime(const std::optional<Date>& date);

// The start-up volume's last reading.
struct VolumeValue {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 free MEMBER free)
    Q_PROPERTY(qint64 used MEMBER used)
    Q_PROPERTY(double usedFraction MEMBER usedFraction)
public:
    QString name;
    qint64 total = 0;
    qint64 free = 0;
    qint64 used = 0;
    double usedFraction = 0;
    static VolumeValue from(const VolumeStatus& status);
    friend bool operator==(const VolumeValue&, const VolumeValue&) = default;
};

// Running totals of the current scan.
struct ScanProgressValue {
    Q_GADGET
    Q_PROPERTY(qint64 files MEMBER files)
    Q_PROPERTY(qint64 bytes MEMBER bytes)
public:
    qint64 files = 0;
    qint64 bytes = 0;
    static ScanProgressValue from(const DiskScanner::Progress& progress);
    friend bool operator==(const ScanProgressValue&, const ScanProgressValue&) = default;
};

// What the views read of the shown snapshot; the tree itself stays in C++.
struct SnapshotSummary {
    Q_GADGET
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(qint64 fileCount MEMBER fileCount)
    Q_PROPERTY(QString rootPath MEMBER rootPath)
    Q_PROPERTY(qint64 rootSize MEMBER rootSize)
    Q_PROPERTY(qint64 volumeFree MEMBER volumeFree)
public:
    QDateTime date;
    double duration = 0;
    qint64 fileCount = 0;
    QString rootPath;
    qint64 rootSize = 0;
    qint64 volumeFree = 0;
    static SnapshotSummary from(const Snapshot& snapshot);
};

// The Trash folder as seen in the shown snapshot. `hiddenItems` holds maps with `path` and
// `size`, in stored order.
struct TrashValue {
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(qint64 size MEMBER size)
    Q_PROPERTY(qint64 hiddenSize MEMBER hiddenSize)
    Q_PROPERTY(QVariantList hiddenItems MEMBER hiddenItems)
public:
    QString path;
    qint64 size = 0;
    qint64 hiddenSize = 0;
    QVariantList hiddenItems;
    static TrashValue from(const Suggestions::TrashInfo& trash);
};

// One device backup (the Overview's old-backup card).
struct DeviceBackupValue {
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QDateTime lastBackup MEMBER lastBackup)
    Q_PROPERTY(bool hasLastBackup MEMBER hasLastBackup)
    Q_PROPERTY(qint64 size MEMBER size)
public:
    QString path;
    QString name;
    QDateTime lastBackup;
    bool hasLastBackup = false;
    qint64 size = 0;
    static DeviceBackupValue from(const DeviceBackup& backup);
};

// Suggestion locations as the views read them: maps with `path` and `size`.
QVariantList locationMaps(const std::vector<Suggestion::Location>& locations);

}  // namespace marrowfen
