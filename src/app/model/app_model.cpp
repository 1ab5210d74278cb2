/*
 * Builds the model's parts, joins them by signals and decides when a scan starts without being
 * asked for. Launch reads the volume and loads the history, and the checks that may scan run once
 * that loading calls back. Until begin() records the first start, neither a warning, a changed
 * setting nor those checks start a scan.
 */
#include "app/model/app_model.h"

#include <QPointer>

#include "app/model/preference_observer.h"

namespace marrowfen {
namespace {

constexpr double volumeInterval = 60;
constexpr double volumeTolerance = 20;
constexpr double lowSpaceStaleLimit = 3'600;
constexpr double warningRescanAge = 3'600;  // a warning rescans a snapshot older than this
constexpr double secondCheckDelay = 180;

}  // namespace

// Members are set up in the order the header declares them, so services_ is filled before anything
// takes it and lists_ exists before space_ asks it for growth.
AppModel::AppModel(SnapshotStore store, ModelServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      prefs_(services_.makePreferences()),
      dev_(services_.makeDeveloperTools()),
      updates_(Updates::shared()),
      navigation_(new Navigation(this)),
      lists_(new DerivedLists(services_.clock, this)),
      space_(new SpaceWatch(services_, prefs_.get(), lists_->growth(), this)),
      snapshots_(new SnapshotHistory(std::move(store), services_, lists_, this)),
      scanning_(new ScanPipeline(services_, prefs_.get(), snapshots_, space_, navigation_, this)),
      cleanups_(new CleanupRunner(services_, snapshots_, lists_, space_, dev_.get(), this)),
      delayed_(services_.clock, this) {
    connect(space_, &SpaceWatch::statusChange, this, &AppModel::statusChange);
    connect(space_, &SpaceWatch::warned, this, [this] {
        // A warning that arrives before the history is loaded is left to startupChecks, which
        // looks at the level itself.
        if (prefs_->hasStarted() && snapshots_->historyLoaded() && scanning_->isStale(warningRescanAge))
            scanning_->scan();
    });
    connect(space_, &SpaceWatch::notificationClicked, this, [this] {
        navigation_->setTab(Tab::overview);  // an equal tab is stored silently
        emit userInterfaceRequested();
    });
    // With cleanups_ as context the connection ends when that object is deleted, which the
    // destructor does first.
    connect(snapshots_, &SnapshotHistory::problem, cleanups_, [this](const QString& line) { cleanups_->setMessage(line); });
    connect(scanning_, &ScanPipeline::problem, cleanups_, [this](const QString& line) { cleanups_->setMessage(line); });
    preferenceWatch_ = std::make_unique<PreferenceObserver>(prefs_.get(), [this] { preferencesChanged(); });
}

// The children go before the services they hold references to.
AppModel::~AppModel() {
    // Left to QObject, the children would be deleted only after services_, prefs_ and dev_ are
    // gone.
    delete cleanups_;
    delete scanning_;
    delete snapshots_;
    delete space_;
    delete lists_;
    delete navigation_;
}

QString AppModel::homePath(const QString& relative) const {
    return QString::fromStdString(snapshots_->homePath(relative.toStdString()));
}

void AppModel::start() {
    space_->refreshVolume();
    QPointer<AppModel> self(this);
    volumeTimer_ = services_.clock->repeating(volumeInterval, volumeTolerance, [self] {
        if (self) self->space_->refreshVolume();
    });
    snapshots_->loadHistory([self] {
        if (self) self->startupChecks();
    });
    scanning_->scheduleBackgroundScans();
}

void AppModel::startupChecks() {
    cleanups_->refreshTrash();
    if (!prefs_->hasStarted()) return;  // the first scan waits for begin()
    space_->requestNotificationPermission();
    if (space_->level() != SpaceLevel::ok && scanning_->isStale(lowSpaceStaleLimit)) scanning_->scan();
    // With an interval of 24 hours the limit is 86,400 seconds. This check does not scan at once
    // but looks again after 180 seconds, when a scan made meanwhile may have settled it.
    if (scanning_->isStale(double(prefs_->scanIntervalHours()) * 3'600)) {
        delayed_.after(secondCheckDelay, [this] {
            // The interval as set by then.
            if (scanning_->isStale(double(prefs_->scanIntervalHours()) * 3'600)) scanning_->scan();
        });
    }
}

void AppModel::panelWillShow() {
    cleanups_->refreshTrash();
    space_->refreshVolume();
    space_->refreshNotificationStatus();
}

void AppModel::preferencesChanged() {
    scanning_->scheduleBackgroundScans();
    space_->refreshVolume();
    const SnapshotRef& shown = snapshots_->shown();
    // Scans only when the shown snapshot covers another root than the one now set, so a change of
    // interval alone starts nothing here.
    if (prefs_->hasStarted() && shown && shown->rootPath() != scanning_->scanRoot() && !scanning_->hasScanProgress())
        scanning_->scan();
}

void AppModel::begin() {
    // The program reads with the user's own access, so the first scan covers the whole disk.
    prefs_->setScope(ScanScope::disk);
    prefs_->setHasStarted(true);
    space_->requestNotificationPermission();
    // Comes last so that the scan already sees the new scope.
    scanning_->scan();
}

}  // namespace marrowfen
