#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "app/model/cleanup_runner.h"
#include "app/model/delayed_calls.h"
#include "app/model/derived_lists.h"
#include "app/model/developer_tools.h"
#include "app/model/model_services.h"
#include "app/model/navigation.h"
#include "app/model/preferences.h"
#include "app/model/scan_pipeline.h"
#include "app/model/snapshot_history.h"
#include "app/model/space_watch.h"
#include "app/model/updates.h"

namespace marrowfen {

class PreferenceObserver;

// The one application model the shell creates: it owns one object per concern, wires them
// and runs the lifecycle hooks (launch, panel shown, settings changed, first start). Every
// object lives on the main thread and is used there only; work that runs elsewhere hands its
// results back before touching the model.
//
//   space       the start-up volume, its level, low-space notifications, the access probe
//   scanning    scans and the background scheduler
//   snapshots   the shown snapshot, the history, the baseline and the edits
//   lists       every list derived from the snapshot
//   cleanups    confirmations, clean-ups and the result line
//   navigation  tab, folder and settings page
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(marrowfen::Preferences* prefs READ prefs CONSTANT)
    Q_PROPERTY(marrowfen::SpaceWatch* space READ space CONSTANT)
    Q_PROPERTY(marrowfen::ScanPipeline* scanning READ scanning CONSTANT)
    Q_PROPERTY(marrowfen::SnapshotHistory* snapshots READ snapshots CONSTANT)
    Q_PROPERTY(marrowfen::DerivedLists* lists READ lists CONSTANT)
    Q_PROPERTY(marrowfen::CleanupRunner* cleanups READ cleanups CONSTANT)
    Q_PROPERTY(marrowfen::Navigation* navigation READ navigation CONSTANT)
    Q_PROPERTY(marrowfen::DeveloperTools* dev READ dev CONSTANT)
    // The update service; null when updates are not configured.
    Q_PROPERTY(marrowfen::Updates* updates READ updates CONSTANT)

public:
    static constexpr int64_t minNodeSize = SnapshotHistory::minNodeSize;

    // `store` is where snapshots are listed, loaded, saved and pruned; the application passes
    // the standard store. Probes access once, makes the preferences and developer tools and
    // reads Updates::shared().
    explicit AppModel(SnapshotStore store, ModelServices services = ModelServices::standard(),
                      QObject* parent = nullptr);
    ~AppModel() override;

    Preferences* prefs() const { return prefs_.get(); }
    SpaceWatch* space() const { return space_; }
    ScanPipeline* scanning() const { return scanning_; }
    SnapshotHistory* snapshots() const { return snapshots_; }
    DerivedLists* lists() const { return lists_; }
    CleanupRunner* cleanups() const { return cleanups_; }
    Navigation* navigation() const { return navigation_; }
    DeveloperTools* dev() const { return dev_.get(); }
    Updates* updates() const { return updates_; }

    // A home-relative path as an absolute one in the shown snapshot's namespace (see
    // SnapshotHistory::homePath).
    Q_INVOKABLE QString homePath(const QString& relative) const;

    // Once, at launch, after statusChange is connected: reads the volume, starts the
    // 60-second volume timer, loads the stored history in the background (then runs the
    // start-up checks) and arms the background scheduler. Returns at once.
    Q_INVOKABLE void start();
    // The panel or the main window is about to show: probes access again (scanning when it
    // was just granted), re-measures the Trash, reads the volume, refreshes the notification
    // status.
    Q_INVOKABLE void panelWillShow();
    // After any change of the observed preferences; the model runs it by itself once per
    // event-loop turn in which any of them changed.
    Q_INVOKABLE void preferencesChanged();
    // The welcome page's first start.
    Q_INVOKABLE void begin();

signals:
    // After every successful volume reading, changed or not (the shell redraws its icon).
    // In QML the handler is onStatusChange.
    void statusChange();
    // The shell should bring the panel or the window forward (a notification was clicked).
    void userInterfaceRequested();

private:
    void startupChecks();

    // Declared first: every object below holds a reference to it.
    ModelServices services_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<DeveloperTools> dev_;
    Updates* const updates_;
    Navigation* navigation_;
    DerivedLists* lists_;
    SpaceWatch* space_;
    SnapshotHistory* snapshots_;
    ScanPipeline* scanning_;
    CleanupRunner* cleanups_;
    std::unique_ptr<Timer> volumeTimer_;
    DelayedCalls delayed_;
    std::unique_ptr<PreferenceObserver> preferenceWatch_;
};

}  // namespace marrowfen
