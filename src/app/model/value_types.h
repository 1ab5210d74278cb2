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

// The 64-bit counts below reach QML as double (exact to 2^53), a number type qmllint knows.

// The start-up volume's last reading.
struct VolumeValue {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double total READ totalNumber)
    Q_PROPERTY(double free READ freeNumber)
    Q_PROPERTY(double used READ usedNumber)
    Q_PROPERTY(double usedFraction MEMBER usedFraction)
public:
    QString name;
    qint64 total = 0;
    double totalNumber() const { return double(total); }
    qint64 free = 0;
    double freeNumber() const { return double(free); }
    qint64 used = 0;
    double usedNumber() const { return double(used); }
    double usedFraction = 0;
    static VolumeValue from(const VolumeStatus& status);
    friend bool operator==(const VolumeValue&, const VolumeValue&) = default;
};

// Running totals of the current scan.
struct ScanProgressValue {
    Q_GADGET
    Q_PROPERTY(double files READ filesNumber)
    Q_PROPERTY(double bytes READ bytesNumber)
public:
    qint64 files = 0;
    double filesNumber() const { return double(files); }
    qint64 bytes = 0;
    double bytesNumber() const { return double(bytes); }
    static ScanProgressValue from(const DiskScanner::Progress& progress);
    friend bool operator==(const ScanProgressValue&, const ScanProgressValue&) = default;
};

// What the views read of the shown snapshot; the tree itself stays in C++.
struct SnapshotSummary {
    Q_GADGET
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(double duration MEMBER duration)
    Q_PROPERTY(double fileCount READ fileCountNumber)
    Q_PROPERTY(QString rootPath MEMBER rootPath)
    Q_PROPERTY(double rootSize READ rootSizeNumber)
    Q_PROPERTY(double volumeFree READ volumeFreeNumber)
public:
    QDateTime date;
    double duration = 0;
    qint64 fileCount = 0;
    double fileCountNumber() const { return double(fileCount); }
    QString rootPath;
    qint64 rootSize = 0;
    double rootSizeNumber() const { return double(rootSize); }
    qint64 volumeFree = 0;
    double volumeFreeNumber() const { return double(volumeFree); }
    static SnapshotSummary from(const Snapshot& snapshot);
};

// The Trash folder as seen in the shown snapshot. `hiddenItems` holds maps with `path` and
// `size`, in stored order.
struct TrashValue {
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(double size READ sizeNumber)
    Q_PROPERTY(double hiddenSize READ hiddenSizeNumber)
    Q_PROPERTY(QVariantList hiddenItems MEMBER hiddenItems)
public:
    QString path;
    qint64 size = 0;
    double sizeNumber() const { return double(size); }
    qint64 hiddenSize = 0;
    double hiddenSizeNumber() const { return double(hiddenSize); }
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
    Q_PROPERTY(double size READ sizeNumber)
    Q_PROPERTY(bool removable MEMBER removable)
public:
    QString path;
    QString name;
    QDateTime lastBackup;
    bool hasLastBackup = false;
    qint64 size = 0;
    // The user may delete it (see Removal): only then does its card offer to.
    bool removable = false;
    double sizeNumber() const { return double(size); }
    static DeviceBackupValue from(const DeviceBackup& backup);
};

// Suggestion locations as the views read them: maps with `path` and `size`.
QVariantList locationMaps(const std::vector<Suggestion::Location>& locations);

}  // namespace marrowfen
