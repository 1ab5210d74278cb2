// Start-up and lifecycle hooks: what the application shell calls at launch, when the panel
// shows, after a settings change and at the first start.
#include <QPointer>
#include <QThreadPool>

#include "app/model/app_model.h"
#include "app/model/cleanup_texts.h"
#include "app/model/main_thread.h"

namespace marrowfen {
namespace {

constexpr double volumeInterval = 60;
constexpr double volumeTolerance = 20;
constexpr double lowSpaceStaleLimit = 3'600;
constexpr double secondCheckDelay = 180;

// What the history task found: the entries from the first readable one on, and that one.
struct LoadedHistory {
    std::vector<SnapshotStore::Entry> history;
    std::optional<Snapshot> snapshot;
    size_t skipped = 0;
};

LoadedHistory readHistory(const SnapshotStore& store) {
    LoadedHistory loaded;
    const std::vector<SnapshotStore::Entry> entries = store.entries();
    size_t index = 0;
    for (; index < entries.size(); ++index) {
        loaded.snapshot = StoreCalls::load(store, entries[index]);
        if (loaded.snapshot) break;
    }
    loaded.skipped = index;
    loaded.history.assign(entries.begin() + std::ptrdiff_t(std::min(index, entries.size())), entries.end());
    return loaded;
}

}  // namespace

void AppModel::start() {
    refreshVolume();
    QPointer<AppModel> self(this);
    setVolumeTimer(services_.clock->repeating(volumeInterval, volumeTolerance, [self] {
        if (self) self->refreshVolume();
    }));
    loadHistory([self] {
        if (self) self->startupChecks();
    });
    scheduleBackgroundScans();
}

void AppModel::loadHistory(std::function<void()> then) {
    QPointer<AppModel> self(this);
    QThreadPool::globalInstance()->start([self, store = store_, then = std::move(then)] {
        auto loaded = std::make_shared<LoadedHistory>(readHistory(store));
        MainThread::post(self, [loaded, then](AppModel& model) {
            // A scan that finished first has installed a newer snapshot and read the history
            // again itself: what this task read is older and must not replace it.
            if (!model.snapshot_) {
                model.setHistory(std::move(loaded->history));
                if (loaded->snapshot) model.setSnapshot(std::make_shared<const Snapshot>(std::move(*loaded->snapshot)));
                else model.setSnapshot(nullptr);
                model.raiseRevision();
                model.setBaselineEntry(model.defaultBaseline());
                model.recompute();
                if (loaded->skipped >= 1 && model.snapshot_) model.setMessage(CleanupTexts::earlierScanShown);
            }
            model.setHistoryLoaded(true);
            if (then) then();
        });
    });
}

void AppModel::startupChecks() {
    refreshTrash();
    if (!prefs_->hasStarted()) return;  // the first scan waits for begin()
    requestNotificationPermission();
    if (level() != SpaceLevel::ok && isStale(lowSpaceStaleLimit)) scan();
    if (isStale(double(prefs_->scanIntervalHours()) * 3'600)) {
        after(secondCheckDelay, [this] {
            // The interval as set by then.
            if (isStale(double(prefs_->scanIntervalHours()) * 3'600)) scan();
        });
    }
}

void AppModel::panelWillShow() {
    const bool had = hasFullDiskAccess_;
    setHasFullDiskAccess(services_.hasFullDiskAccess());
    if (!had && hasFullDiskAccess_ && prefs_->hasStarted() && !scanProgress_) scan();
    refreshTrash();
    refreshVolume();
    refreshNotificationStatus();
}

void AppModel::preferencesChanged() {
    scheduleBackgroundScans();
    refreshVolume();
    if (prefs_->hasStarted() && snapshot_ && snapshot_->rootPath() != scanRoot() && !scanProgress_) scan();
}

void AppModel::begin() {
    if (hasFullDiskAccess_) prefs_->setScope(ScanScope::disk);
    prefs_->setHasStarted(true);
    requestNotificationPermission();
    scan();
}

}  // namespace marrowfen
