#include "app/model/app_model.h"

#include <QThreadPool>

#include <algorithm>
#include <limits>

#include "core/paths.h"
#include "platform/desktop/notifications.h"
#include "platform/home_locations.h"
#include "platform/startup_disk.h"

namespace marrowfen {
namespace {

// Stores `value` and emits only when it differs from what was there.
template <typename T, typename Signal>
void assign(AppModel* model, T& field, T value, Signal changed) {
    if (field == value) return;
    field = std::move(value);
    emit(model->*changed)();
}

// Stores `value` and always emits: the type has no equality.
template <typename T, typename Signal>
void replace(AppModel* model, T& field, T value, Signal changed) {
    field = std::move(value);
    emit(model->*changed)();
}

}  // namespace

const std::vector<std::string>& AppModel::containerDiskImages() {
    static const std::vector<std::string> folders = {
        "Library/Group Containers/HUAQ24HBR6.dev.orbstack/data",
        "Library/Containers/com.docker.docker/Data/vms",
    };
    return folders;
}

AppModel::AppModel(SnapshotStore store, ModelServices services, QObject* parent)
    : QObject(parent),
      prefs_(services.makePreferences()),
      store_(std::move(store)),
      writer_(std::make_shared<SnapshotWriter>(store_)),
      deletionGuard_(services.homeFolder()),
      hasFullDiskAccess_(services.hasFullDiskAccess()),
      dev_(services.makeDeveloperTools()),
      updates_(Updates::shared()),
      services_(std::move(services)),
      saves_(std::make_unique<QThreadPool>()) {
    saves_->setMaxThreadCount(1);
    connect(this, &AppModel::volumeChanged, this, &AppModel::levelChanged);
    connect(prefs_.get(), &Preferences::warningThresholdGBChanged, this, &AppModel::levelChanged);
    connect(this, &AppModel::scanProgressChanged, this, &AppModel::scanFractionChanged);
    connect(this, &AppModel::scanExpectedBytesChanged, this, &AppModel::scanFractionChanged);
    if (services_.notifier)
        connect(services_.notifier.get(), &Desktop::Notifier::clicked, this, &AppModel::notificationClicked);
}

// Waits for saves still queued, so no save outlives the writer's owner unfinished.
AppModel::~AppModel() { saves_->waitForDone(); }

// ---------------------------------------------------------------- setters

void AppModel::setVolume(std::optional<VolumeStatus> v) { assign(this, volume_, std::move(v), &AppModel::volumeChanged); }
void AppModel::setSnapshot(SnapshotRef s) { replace(this, snapshot_, std::move(s), &AppModel::snapshotChanged); }
void AppModel::setHistory(std::vector<SnapshotStore::Entry> h) { assign(this, history_, std::move(h), &AppModel::historyChanged); }
void AppModel::setBaselineEntry(std::optional<SnapshotStore::Entry> e) {
    assign(this, baselineEntry_, std::move(e), &AppModel::baselineEntryChanged);
}
void AppModel::setBaselineFree(std::optional<int64_t> f) { assign(this, baselineFree_, f, &AppModel::baselineFreeChanged); }
void AppModel::setBaselineUnavailable(bool u) {
    assign(this, baselineUnavailable_, u, &AppModel::baselineUnavailableChanged);
}
void AppModel::setGrowth(std::vector<Growth> g) { assign(this, growth_, std::move(g), &AppModel::growthChanged); }
void AppModel::setSuggestions(std::vector<Suggestion> s) {
    assign(this, suggestions_, std::move(s), &AppModel::suggestionsChanged);
}
void AppModel::setTrash(std::optional<Suggestions::TrashInfo> t) { assign(this, trash_, std::move(t), &AppModel::trashChanged); }
void AppModel::setDeviceBackups(std::vector<DeviceBackup> b) {
    assign(this, deviceBackups_, std::move(b), &AppModel::deviceBackupsChanged);
}
void AppModel::setWorktrees(std::vector<GitWorktree> w) { assign(this, worktrees_, std::move(w), &AppModel::worktreesChanged); }
void AppModel::setDevCleanups(std::vector<DevTools::FoundCleanup> c) {
    assign(this, devCleanups_, std::move(c), &AppModel::devCleanupsChanged);
}
void AppModel::setHuggingFace(std::vector<DevTools::HuggingFaceItem> h) {
    assign(this, huggingFace_, std::move(h), &AppModel::huggingFaceChanged);
}
void AppModel::setLargestFiles(std::vector<FileItem> f) {
    assign(this, largestFiles_, std::move(f), &AppModel::largestFilesChanged);
}
void AppModel::setScanProgress(std::optional<DiskScanner::Progress> p) {
    replace(this, scanProgress_, std::move(p), &AppModel::scanProgressChanged);
}
void AppModel::setHasFullDiskAccess(bool a) { assign(this, hasFullDiskAccess_, a, &AppModel::hasFullDiskAccessChanged); }
void AppModel::setNotificationsAllowed(bool a) {
    assign(this, notificationsAllowed_, a, &AppModel::notificationsAllowedChanged);
}
void AppModel::setTab(Tab t) { assign(this, tab_, t, &AppModel::tabChanged); }
void AppModel::setFolderPath(std::optional<std::string> p) { assign(this, folderPath_, std::move(p), &AppModel::folderPathChanged); }
void AppModel::setConfirmation(std::optional<Confirmation> c) {
    // One confirmation, one action: every copy of the card shares one perform, and only the
    // first call acts. A second call could otherwise delete what has appeared at the same
    // path since, without anyone having confirmed it.
    if (c && c->perform) {
        auto once = std::make_shared<std::function<void()>>(std::move(c->perform));
        c->perform = [once] {
            if (auto perform = std::exchange(*once, nullptr)) perform();
        };
    }
    replace(this, confirmation_, std::move(c), &AppModel::confirmationChanged);
}
void AppModel::setRunningCleanups(std::set<std::string> ids) {
    assign(this, runningCleanups_, std::move(ids), &AppModel::runningCleanupsChanged);
}
void AppModel::setShowingSettings(bool s) { assign(this, showingSettings_, s, &AppModel::showingSettingsChanged); }

void AppModel::setMessage(std::optional<QString> m) {
    assign(this, message_, std::move(m), &AppModel::messageChanged);
    // Any message, even the same one again, takes the old button away.
    setMessageAction(std::nullopt);
}

void AppModel::setMessageAction(std::optional<MessageAction> a) {
    replace(this, messageAction_, std::move(a), &AppModel::messageActionChanged);
}
void AppModel::setOnStatusChange(std::function<void()> c) {
    replace(this, onStatusChange_, std::move(c), &AppModel::onStatusChangeChanged);
}
void AppModel::setCancelFlag(CancelFlagRef f) { replace(this, cancelFlag_, std::move(f), &AppModel::cancelFlagChanged); }
void AppModel::setVolumeTimer(std::unique_ptr<Timer> t) {
    if (t == volumeTimer_) return;
    volumeTimer_ = std::move(t);
    emit volumeTimerChanged();
}
void AppModel::setScheduler(std::shared_ptr<BackgroundScheduler> s) {
    assign(this, scheduler_, std::move(s), &AppModel::schedulerChanged);
}
void AppModel::setSchedulerCompletion(std::function<void()> c) {
    replace(this, schedulerCompletion_, std::move(c), &AppModel::schedulerCompletionChanged);
}
void AppModel::setLastWarning(std::optional<LastWarning> w) {
    replace(this, lastWarning_, std::move(w), &AppModel::lastWarningChanged);
}
void AppModel::setHistoryLoaded(bool l) { assign(this, historyLoaded_, l, &AppModel::historyLoadedChanged); }
void AppModel::setRevision(int64_t r) {
    currentRevision_->store(r);
    assign(this, revision_, r, &AppModel::revisionChanged);
}
int64_t AppModel::raiseRevision() {
    ++revision_;
    currentRevision_->store(revision_);
    emit revisionChanged();
    return revision_;
}
void AppModel::setEditedDuringScan(std::set<std::string> p) {
    assign(this, editedDuringScan_, std::move(p), &AppModel::editedDuringScanChanged);
}
void AppModel::insertEditedDuringScan(const std::string& path) {
    editedDuringScan_.insert(path);
    emit editedDuringScanChanged();
}
void AppModel::setScanStartedAt(std::optional<Date> d) { assign(this, scanStartedAt_, d, &AppModel::scanStartedAtChanged); }
void AppModel::setScanExpectedBytes(int64_t b) {
    assign(this, scanExpectedBytes_, b, &AppModel::scanExpectedBytesChanged);
}

// ---------------------------------------------------------------- small operations

int64_t AppModel::thresholdBytes() const {
    // A threshold whose byte value does not fit 64 bits saturates instead of overflowing:
    // no volume is that large, so such a threshold simply means "always low".
    constexpr int64_t gigabyte = 1'000'000'000;
    const int64_t gb = prefs_->warningThresholdGB();
    int64_t threshold;
    if (__builtin_mul_overflow(gb, gigabyte, &threshold)) {
        threshold = gb > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return threshold;
}

SpaceLevel AppModel::level() const {
    if (!volume_) return SpaceLevel::ok;
    const int64_t threshold = thresholdBytes();
    const int64_t free = volume_->free;
    if (free < (threshold >> 1)) return SpaceLevel::critical;
    if (free < threshold) return SpaceLevel::low;
    return SpaceLevel::ok;
}

void AppModel::refreshVolume() {
    auto reading = services_.readVolume(Platform::startupDisk());
    if (!reading) return;
    setVolume(std::move(reading));  // an identical reading notifies nobody
    if (onStatusChange_) onStatusChange_();
    evaluateWarning();
}

std::string AppModel::homePath(const std::string& relative) const {
    const std::string home = services_.homeFolder();
    std::string joined = home;
    if (joined.empty() || joined.back() != '/') joined += '/';
    // The other platform's home places (".Trash", "Library/Caches", ...) land on their
    // freedesktop counterparts; places without one stay as they are.
    joined += Platform::mapHomeRelative(relative, home);
    if (snapshot_) return snapshot_->resolve(joined);
    return joined;
}

bool AppModel::setCleanupRunning(const std::string& id, bool running) {
    if (running) {
        if (runningCleanups_.count(id)) return false;
        runningCleanups_.insert(id);
    } else {
        runningCleanups_.erase(id);
    }
    emit runningCleanupsChanged();  // in place: always notifies, also when nothing was removed
    return true;
}

std::optional<DeviceBackup> AppModel::oldBackup() const {
    constexpr int64_t minimumSize = 2'000'000'000;
    constexpr double oldAfterDays = 90;
    const Date now = services_.clock->now();
    std::optional<DeviceBackup> best;
    for (const DeviceBackup& backup : deviceBackups_) {
        if (backup.size < minimumSize || !backup.isOld(now, oldAfterDays)) continue;
        if (!best || backup.size > best->size) best = backup;  // ties: the earlier one stays
    }
    return best;
}

}  // namespace marrowfen
