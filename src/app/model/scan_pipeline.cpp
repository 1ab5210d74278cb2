/*
 * Runs one disk scan at a time and starts the periodic background ones. scan() fills a ScanJob and
 * hands it over with two callbacks, which run on the scan thread and post their progress and
 * outcome to the main thread. `progress_` marks a scan as running, and the pointer in `flag_` is
 * its identity: a posted call carrying another flag belongs to a scan already cancelled and is
 * dropped. finish() clears that state first, then completes a waiting background run, installs the
 * snapshot and has the paths edited meanwhile measured again.
 */
#include "app/model/scan_pipeline.h"

#include <QPointer>

#include <algorithm>
#include <utility>

#include "app/model/background_scheduler.h"
#include "app/model/main_thread.h"
#include "app/model/navigation.h"
#include "app/model/preferences.h"
#include "app/model/scan_job.h"
#include "app/model/snapshot_history.h"
#include "app/model/space_watch.h"
#include "platform/platform.h"

namespace marrowfen {
namespace {

// Hours between background scans as the scheduler and its staleness test use them. The
// setting is stored unchecked, so a zero or negative value would turn into back-to-back
// scans; it counts as one hour instead.
double intervalSeconds(int64_t hours) { return static_cast<double>(std::max<int64_t>(hours, 1)) * 3600.0; }

// Walks the remeasure of each path one after the other, each starting when the last is applied.
void remeasureInTurn(QPointer<SnapshotHistory> history, std::vector<std::string> paths, size_t next) {
    // The pointer turns null when the history is destroyed, which ends the chain between two
    // measurements.
    if (!history || next >= paths.size()) return;
    // A copy, because the callback below moves the whole vector away while remeasure still needs
    // this path.
    const std::string path = paths[next];
    history->remeasure(path, false, false, [history, paths = std::move(paths), next]() mutable {
        remeasureInTurn(history, std::move(paths), next + 1);
    });
}

}  // namespace

ScanPipeline::ScanPipeline(const ModelServices& services, Preferences* prefs, SnapshotHistory* history,
                           SpaceWatch* space, Navigation* navigation, QObject* parent)
    : QObject(parent), services_(services), prefs_(prefs), history_(history), space_(space), navigation_(navigation) {
    // The walk may have read a folder before it was edited, so its snapshot can hold the old size.
    // Edits outside a scan need no note here.
    connect(history_, &SnapshotHistory::edited, this, [this](const std::string& path) {
        if (progress_) editedDuringScan_.insert(path);
    });
}

// A scan still walking must not save into a store whose owner is going away.
ScanPipeline::~ScanPipeline() {
    // The flag must be set before the wait. A save already under the gate is waited for, and one
    // that takes the gate later sees the flag and gives up.
    if (!flag_) return;
    flag_->set(true);
    ScanJob::waitForSave();
}

ScanProgressValue ScanPipeline::scanProgress() const {
    return progress_ ? ScanProgressValue::from(*progress_) : ScanProgressValue();
}

std::optional<double> ScanPipeline::fraction(const std::optional<DiskScanner::Progress>& progress, int64_t expected) {
    if (!progress || expected < 1) return std::nullopt;
    // The expectation comes from an earlier reading, so the count can pass it: 120 bytes counted
    // of 100 expected gives 0.99, not 1.2.
    return std::min(static_cast<double>(progress->bytes) / static_cast<double>(expected), 0.99);
}

std::optional<double> ScanPipeline::timeRemaining(std::optional<double> fraction, std::optional<Date> startedAt,
                                                  Date now) {
    // Assumes a steady pace: a quarter done after 30 seconds gives 0.75 * 30 / 0.25 = 90 seconds.
    // The lower bound on the fraction also keeps the divisor away from zero.
    if (!fraction || *fraction <= 0.03 || !startedAt) return std::nullopt;
    const double elapsed = now.since(*startedAt);
    if (elapsed <= 5) return std::nullopt;
    return (1 - *fraction) * elapsed / *fraction;
}

QVariant ScanPipeline::scanTimeRemaining(const QDateTime& now) const {
    const auto seconds = scanTimeRemaining(Date::fromUnix(double(now.toMSecsSinceEpoch()) / 1000.0));
    return seconds ? QVariant(*seconds) : QVariant();
}

std::string ScanPipeline::scanRoot() const {
    return prefs_->scope() == ScanScope::disk ? Platform::wholeDiskRoot() : services_.homeFolder();
}

bool ScanPipeline::isStale(double olderThan) const {
    const SnapshotRef& shown = history_->shown();
    if (!shown) return true;
    if (services_.clock->now().since(shown->date) > olderThan) return true;
    // After a change of scope even a snapshot taken a moment ago counts as stale.
    return shown->rootPath() != scanRoot();
}

void ScanPipeline::setProgress(std::optional<DiskScanner::Progress> progress) {
    // No equality test: every report notifies, also a repeated one.
    progress_ = progress;
    // The fraction is computed from `progress_` and `expectedBytes_`, so both signals go out
    // together.
    emit scanProgressChanged();
    emit scanFractionChanged();
}

void ScanPipeline::completeBackgroundRun() {
    if (!schedulerCompletion_) return;
    // Taken out before the call, so it runs once even if it leads back here.
    auto completion = std::exchange(schedulerCompletion_, nullptr);
    completion();
}

void ScanPipeline::scan() {
    if (progress_) return;
    const std::string root = scanRoot();
    flag_ = std::make_shared<CancelFlag>();
    editedDuringScan_.clear();
    const Date now = services_.clock->now();
    const SnapshotRef& shown = history_->shown();
    // The last size of the same root is the best estimate, then the used space of the volume. With
    // neither it stays 0, and fraction() reports nothing.
    int64_t expected = 0;
    if (shown && shown->rootPath() == root)
        expected = shown->root.size;
    else if (const auto& reading = space_->reading())
        expected = reading->used();
    expectedBytes_ = expected;
    if (startedAt_ != now) {
        startedAt_ = now;
        emit scanStartedAtChanged();
    }
    // An empty progress, not an absent one: from here on a second scan() returns early.
    // `expectedBytes_` has to be set by now, since listeners read the fraction at once.
    setProgress(DiskScanner::Progress{});

    if (services_.followScanRoot) services_.followScanRoot(root);

    ScanJob job;
    if (shown && shown->canSeedIncrementalScan(root, SnapshotHistory::minNodeSize, now, ScanJob::fullScanInterval))
        job.seed = shown;  // shared, not copied: the shown snapshot is never changed in place
    job.root = root;
    job.minNodeSize = SnapshotHistory::minNodeSize;
    job.flag = flag_;
    job.store = history_->store();
    job.history = services_.changeHistory;
    job.clock = services_.clock;
    job.home = services_.homeFolder();
    job.readVolume = services_.readVolume;

    const QPointer<ScanPipeline> self(this);
    // The callbacks keep their own reference, because `flag_` may be null or belong to a later
    // scan when they are handled.
    const CancelFlagRef flag = flag_;
    const auto start = services_.startScan ? services_.startScan : ScanJob::start;
    start(
        std::move(job),
        [self, flag](const DiskScanner::Progress& progress) {
            MainThread::post(self, [flag, progress](ScanPipeline& pipeline) {
                // Without this test a late report from a cancelled scan would make `progress_`
                // present again, and scan() would refuse to start.
                if (pipeline.flag_ == flag) pipeline.setProgress(progress);
            });
        },
        [self, flag](ScanOutcome outcome) {
            MainThread::post(self, [flag, outcome = std::move(outcome)](ScanPipeline& pipeline) mutable {
                pipeline.finish(std::move(outcome.snapshot), std::move(outcome.failure), flag);
            });
        });
}

void ScanPipeline::finish(std::optional<Snapshot> snapshot, std::optional<QString> failure, const CancelFlagRef& flag) {
    // The null test matters too: with no scan running, a null `flag` would otherwise compare equal
    // and be let through.
    if (!flag_ || flag_ != flag) return;
    flag_ = nullptr;
    setProgress(std::nullopt);
    if (failure) emit problem(*failure);
    completeBackgroundRun();
    // A failure does not rule out a snapshot: when only the save failed, both are present, and the
    // result is still shown after the message.
    if (!snapshot) return;

    const SnapshotRef& shown = history_->shown();
    // Compared before installScan, while the earlier snapshot is still the shown one. A folder
    // path from another root has no place in the new tree.
    if (!shown || shown->rootPath() != snapshot->rootPath()) navigation_->setFolderPath(QString());
    history_->installScan(std::move(*snapshot));

    std::set<std::string> edited = std::exchange(editedDuringScan_, {});
    if (!edited.empty()) {
        const QPointer<SnapshotHistory> history(history_);
        std::vector<std::string> paths(edited.begin(), edited.end());
        MainThread::post(history, [history, paths = std::move(paths)](SnapshotHistory&) mutable {
            remeasureInTurn(history, std::move(paths), 0);
        });
    }
}

void ScanPipeline::cancelScan() {
    // The thread is told to stop but not waited for. Dropping the flag makes finish() ignore
    // whatever it still posts.
    if (flag_) flag_->set(true);
    flag_ = nullptr;
    setProgress(std::nullopt);
    completeBackgroundRun();
}

void ScanPipeline::scheduleBackgroundScans() {
    const double interval = intervalSeconds(prefs_->scanIntervalHours());
    // Keep the change history on the root the next background scan walks.
    if (services_.followScanRoot && prefs_->hasStarted()) services_.followScanRoot(scanRoot());
    // Reached only after the change history was told its root, so a new scope takes effect even
    // when the interval is unchanged.
    if (scheduler_ && scheduler_->interval() == interval) return;
    if (scheduler_) scheduler_->invalidate();

    auto scheduler = std::make_shared<BackgroundScheduler>(services_.clock, activityIdentifier, interval, interval / 4);
    const QPointer<ScanPipeline> self(this);
    scheduler->schedule([self](BackgroundScheduler::Completion completion) {
        // The scheduler runs on the main thread already; posting keeps the tick out of the
        // scheduler's own call, as a system scheduler's block would be.
        MainThread::post(self, [completion = std::move(completion)](ScanPipeline& pipeline) mutable {
            // Read at each tick, not captured. With 6 hours set, a snapshot 2 hours old lets this
            // run pass without a scan, while one 4 hours old is replaced.
            const double half = intervalSeconds(pipeline.prefs_->scanIntervalHours()) / 2;
            if (pipeline.prefs_->hasStarted() && !pipeline.progress_ && pipeline.isStale(half)) {
                // Stored before scan(), so it is in place however early the scan ends; finish() or
                // cancelScan() then calls it.
                pipeline.schedulerCompletion_ = std::move(completion);
                pipeline.scan();
            } else {
                completion();
            }
        });
    });
    scheduler_ = std::move(scheduler);
}

}  // namespace marrowfen
