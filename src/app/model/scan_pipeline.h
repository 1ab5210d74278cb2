#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/model/cancel_flag.h"
#include "app/model/model_services.h"
#include "app/model/value_types.h"

namespace marrowfen {

class BackgroundScheduler;
class Navigation;
class Preferences;
class SnapshotHistory;
class SpaceWatch;

// Scans of the current scope and the background scheduler that starts them: one scan at a
// time, its progress, and what happens when it ends. Owned by AppModel; main thread only (the
// scan itself runs on a thread of its own and posts its progress and result back).
class ScanPipeline : public QObject {
    Q_OBJECT
    // Present exactly while a scan runs.
    Q_PROPERTY(bool hasScanProgress READ hasScanProgress NOTIFY scanProgressChanged)
    Q_PROPERTY(marrowfen::ScanProgressValue scanProgress READ scanProgress NOTIFY scanProgressChanged)
    Q_PROPERTY(bool hasScanFraction READ hasScanFraction NOTIFY scanFractionChanged)
    Q_PROPERTY(double scanFraction READ scanFractionValue NOTIFY scanFractionChanged)
    // When the running scan started; invalid without one.
    Q_PROPERTY(QDateTime scanStartedAt READ scanStartedAtValue NOTIFY scanStartedAtChanged)

public:
    static constexpr const char* activityIdentifier = "app.marrowfen.scan";

    // Everything outlives this.
    ScanPipeline(const ModelServices& services, Preferences* prefs, SnapshotHistory* history, SpaceWatch* space,
                 Navigation* navigation, QObject* parent = nullptr);
    ~ScanPipeline() override;

    const std::optional<DiskScanner::Progress>& progress() const { return progress_; }
    bool hasScanProgress() const { return progress_.has_value(); }
    ScanProgressValue scanProgress() const;
    std::optional<double> scanFraction() const { return fraction(progress_, expectedBytes_); }
    bool hasScanFraction() const { return scanFraction().has_value(); }
    double scanFractionValue() const { return scanFraction().value_or(0); }
    const std::optional<Date>& scanStartedAt() const { return startedAt_; }
    QDateTime scanStartedAtValue() const { return toDateTime(startedAt_); }
    int64_t expectedBytes() const { return expectedBytes_; }
    // The running scan's flag; null without one.
    const CancelFlagRef& cancelFlag() const { return flag_; }
    // Paths edited while the running scan walks; measured again once it lands.
    const std::set<std::string>& editedDuringScan() const { return editedDuringScan_; }
    const BackgroundScheduler* scheduler() const { return scheduler_.get(); }
    // Whether a background run waits for the running scan to end.
    bool backgroundRunPending() const { return bool(schedulerCompletion_); }

    // Bytes counted over expected bytes, at most 0.99; nothing without progress or with an
    // expectation below 1.
    static std::optional<double> fraction(const std::optional<DiskScanner::Progress>& progress, int64_t expected);
    // Seconds left, once the fraction passes 0.03 and more than 5 seconds have gone.
    static std::optional<double> timeRemaining(std::optional<double> fraction, std::optional<Date> startedAt, Date now);
    std::optional<double> scanTimeRemaining(Date now) const {
        return timeRemaining(scanFraction(), startedAt_, now);
    }
    // The same for the views: seconds, or undefined.
    Q_INVOKABLE QVariant scanTimeRemaining(const QDateTime& now) const;

    // The folder a scan of the current scope walks: the home folder, or "/" for the whole disk.
    std::string scanRoot() const;
    // Whether the shown snapshot is missing, older than `olderThan` seconds or of another root.
    bool isStale(double olderThan) const;

    // Starts a scan unless one runs; progress is present at once.
    Q_INVOKABLE void scan();
    // Stops the running scan, clears its progress and completes a waiting background run.
    // Harmless without a scan.
    Q_INVOKABLE void cancelScan();
    // Arms the background scheduler on the current interval (again only when it changed).
    void scheduleBackgroundScans();
    // Where a scan's end lands: a result of any scan but the running one (`flag`) is dropped.
    void finish(std::optional<Snapshot> snapshot, std::optional<QString> failure, const CancelFlagRef& flag);

signals:
    void scanProgressChanged();
    void scanFractionChanged();
    void scanStartedAtChanged();
    // A line for the result banner (a failed scan).
    void problem(const QString& message);

private:
    void setProgress(std::optional<DiskScanner::Progress> progress);
    void completeBackgroundRun();

    const ModelServices& services_;
    Preferences* prefs_;
    SnapshotHistory* history_;
    SpaceWatch* space_;
    Navigation* navigation_;
    std::optional<DiskScanner::Progress> progress_;
    CancelFlagRef flag_;
    std::optional<Date> startedAt_;
    int64_t expectedBytes_ = 0;
    std::set<std::string> editedDuringScan_;
    std::shared_ptr<BackgroundScheduler> scheduler_;
    std::function<void()> schedulerCompletion_;  // the result is always "finished"
};

}  // namespace marrowfen
