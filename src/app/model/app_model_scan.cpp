// Scan pipeline and background scheduling.
#include "app/model/app_model.h"

#include <QPointer>

#include <algorithm>
#include <utility>

#include "app/model/background_scheduler.h"
#include "app/model/main_thread.h"
#include "app/model/scan_job.h"
#include "platform/platform.h"

namespace marrowfen {

namespace {

constexpr const char* kActivityIdentifier = "app.marrowfen.scan";

// Hours between background scans as the scheduler and its staleness test use them. The
// setting is stored unchecked, so a zero or negative value would turn into back-to-back
// scans; it counts as one hour instead.
double intervalSeconds(int64_t hours) {
    // A setting of 6 gives 21600 seconds; 0 and -3 both give 3600.
    return static_cast<double>(std::max<int64_t>(hours, 1)) * 3600.0;
}

// Walks the remeasure of each path one after the other, each starting when the last is applied.
void remeasureInTurn(QPointer<AppModel> model, std::vector<std::string> paths, size_t next) {
    if (!model || next >= paths.size()) return;
    // Copied out first, because the vector is moved into the callback in the same call and the
    // order in which arguments are evaluated is not fixed.
    const std::string path = paths[next];
    // A path the snapshot no longer holds does not break the chain: remeasure then calls back at
    // once and the next path follows.
    model->remeasure(path, false, false, [model, paths = std::move(paths), next]() mutable {
        remeasureInTurn(model, std::move(paths), next + 1);
    });
}

}  // namespace

// Follows the current setting, so it can differ from the root of the shown snapshot until the next
// scan finishes.
std::string AppModel::scanRoot() const {
    return prefs_->scope() == ScanScope::disk ? Platform::wholeDiskRoot() : services_.homeFolder();
}

void AppModel::scan() {
    // Progress being set is what marks a scan as running. It gets a default value below, before
    // the job starts, so a second call is ignored from then on.
    if (scanProgress_) return;
    const std::string root = scanRoot();
    // Serves both to stop the walk and to identify this scan: callbacks compare the pointer with
    // cancelFlag_, so late reports from a cancelled scan are dropped even when a new one is
    // running.
    auto flag = std::make_shared<CancelFlag>();
    setCancelFlag(flag);
    setEditedDuringScan({});
    setScanProgress(DiskScanner::Progress{});
    const Date now = services_.clock->now();
    setScanStartedAt(now);

    // The last size of the same root is preferred, then the used space of the volume. If neither
    // is known it stays 0, and scanFraction reports nothing.
    int64_t expected = 0;
    if (snapshot_ && snapshot_->rootPath() == root)
        expected = snapshot_->root.size;
    else if (volume_)
        expected = volume_->used();
    setScanExpectedBytes(expected);

    if (services_.followScanRoot) services_.followScanRoot(root);

    ScanJob job;
    if (snapshot_ && snapshot_->canSeedIncrementalScan(root, minNodeSize, now, ScanJob::fullScanInterval))
        job.seed = snapshot_;  // shared, not copied: the shown snapshot is never changed in place
    job.root = root;
    job.minNodeSize = minNodeSize;
    job.flag = flag;
    job.store = store_;
    job.history = services_.changeHistory;
    job.clock = services_.clock;
    job.home = services_.homeFolder();
    job.readVolume = services_.readVolume;

    const QPointer<AppModel> self(this);
    ScanJob::start(
        std::move(job),
        [self, flag](const DiskScanner::Progress& progress) {
            MainThread::post(self, [flag, progress](AppModel& model) {
                if (model.cancelFlag_ == flag) model.setScanProgress(progress);
            });
        },
        [self, flag](ScanOutcome outcome) {
            MainThread::post(self, [flag, outcome = std::move(outcome)](AppModel& model) mutable {
                model.scanFinished(std::move(outcome.snapshot), std::move(outcome.failure), flag);
            });
        });
}

void AppModel::scanFinished(std::optional<Snapshot> snapshot, std::optional<QString> failure,
                            const CancelFlagRef& flag) {
    // cancelScan leaves the flag null and a newer scan replaces it. In both cases this result is
    // outdated and is dropped.
    if (!cancelFlag_ || cancelFlag_ != flag) return;
    setScanProgress(std::nullopt);
    setCancelFlag(nullptr);
    if (failure) setMessage(std::move(failure));
    // Runs for failed scans too, so the scheduler is not left waiting. A moved-from function has
    // no defined content, hence the explicit reset.
    if (schedulerCompletion_) {
        auto completion = std::move(schedulerCompletion_);
        completion();
        setSchedulerCompletion(nullptr);
    }
    if (!snapshot) return;

    // Must be compared before setSnapshot replaces the old root.
    if (!snapshot_ || snapshot_->rootPath() != snapshot->rootPath()) setFolderPath(std::nullopt);
    setSnapshot(std::make_shared<const Snapshot>(std::move(*snapshot)));
    raiseRevision();
    setHistory(store_.entries());
    if (baselineEntry_) {
        // The search skips the first entry, the newest scan, which cannot be its own baseline.
        const bool listed = history_.size() > 1 &&
                            std::find(history_.begin() + 1, history_.end(), *baselineEntry_) != history_.end();
        if (!listed) setBaselineEntry(std::nullopt);
    }
    // Picks the entry nearest to one day before the newest: with others 20 and 30 hours older, the
    // first wins, being 4 hours off instead of 6.
    if (!baselineEntry_) setBaselineEntry(defaultBaseline());
    recompute();

    // The walk may have passed these paths before they were edited, so its sizes for them can be
    // outdated and are measured again.
    std::set<std::string> edited = editedDuringScan_;
    setEditedDuringScan({});
    if (!edited.empty()) {
        const QPointer<AppModel> self(this);
        std::vector<std::string> paths(edited.begin(), edited.end());
        MainThread::post(self, [self, paths = std::move(paths)](AppModel&) mutable {
            remeasureInTurn(self, std::move(paths), 0);
        });
    }
}

void AppModel::cancelScan() {
    // The flag is raised before it is dropped: the worker sees the request, and scanFinished then
    // rejects whatever it still delivers. The shown snapshot stays.
    if (cancelFlag_) cancelFlag_->set(true);
    setCancelFlag(nullptr);
    setScanProgress(std::nullopt);
    if (schedulerCompletion_) {
        auto completion = std::move(schedulerCompletion_);
        completion();
        setSchedulerCompletion(nullptr);
    }
}

// A missing snapshot or one of another root is stale whatever its age. An age of exactly olderThan
// is not.
bool AppModel::isStale(double olderThan) const {
    if (!snapshot_) return true;
    if (services_.clock->now().since(snapshot_->date) > olderThan) return true;
    return snapshot_->rootPath() != scanRoot();
}

void AppModel::scheduleBackgroundScans() {
    const double interval = intervalSeconds(prefs_->scanIntervalHours());
    // Keep the change history on the root the next background scan walks.
    if (services_.followScanRoot && prefs_->hasStarted()) services_.followScanRoot(scanRoot());
    // An unchanged interval keeps the running scheduler, so saving other settings does not restart
    // its wait.
    if (scheduler_ && scheduler_->interval() == interval) return;
    if (scheduler_) scheduler_->invalidate();

    auto scheduler = std::make_shared<BackgroundScheduler>(services_.clock, kActivityIdentifier, interval, interval / 4);
    const QPointer<AppModel> self(this);
    scheduler->schedule([self](BackgroundScheduler::Completion completion) {
        // The scheduler runs on the main thread already; posting keeps the tick out of the
        // scheduler's own call, as a system scheduler's block would be.
        MainThread::post(self, [completion = std::move(completion)](AppModel& model) mutable {
            // At 6 hours a tick scans only if the snapshot is more than 3 hours old, so a recent
            // manual scan makes it skip.
            const double half = intervalSeconds(model.prefs_->scanIntervalHours()) / 2;
            if (model.prefs_->hasStarted() && !model.scanProgress_ && model.isStale(half)) {
                // Stored before scan starts; scanFinished or cancelScan calls it later.
                model.setSchedulerCompletion(std::move(completion));
                model.scan();
            } else {
                completion();
            }
        });
    });
    setScheduler(std::move(scheduler));
}

std::optional<double> AppModel::scanFraction() const {
    if (!scanProgress_ || scanExpectedBytes_ < 1) return std::nullopt;
    // The expected size is an estimate, so more may be read than expected: 250 of 200 would be
    // 1.25 and is capped at 0.99.
    return std::min(static_cast<double>(scanProgress_->bytes) / static_cast<double>(scanExpectedBytes_), 0.99);
}

std::optional<double> AppModel::scanTimeRemaining(Date now) const {
    const auto fraction = scanFraction();
    if (!fraction || *fraction <= 0.03) return std::nullopt;
    if (!scanStartedAt_) return std::nullopt;
    const double elapsed = now.since(*scanStartedAt_);
    if (elapsed <= 5) return std::nullopt;
    // Assumes a steady pace: a quarter done after 60 seconds leaves 0.75 * 60 / 0.25 = 180. The
    // limits above hold back early guesses and keep the divisor above zero.
    return (1 - *fraction) * elapsed / *fraction;
}

}  // namespace marrowfen
