#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/model/cancel_flag.h"
#include "app/model/clock.h"
#include "app/model/confirmation.h"
#include "app/model/core_dependencies.h"
#include "app/model/message_action.h"
#include "app/model/model_services.h"
#include "app/model/notification_content.h"
#include "app/model/space_level.h"
#include "app/model/tab.h"
#include "app/model/tool_runner.h"
#include "app/model/updates.h"
#include "core/tool_parsers.h"

class QThreadPool;

namespace marrowfen {

class BackgroundScheduler;

// The shown snapshot is immutable once published: background work receives the pointer (a
// reference count, not a tree copy) and an edit copies the tree, changes the copy and
// publishes that.
using SnapshotRef = std::shared_ptr<const Snapshot>;

// When and at which level the last low-space notification went out.
struct LastWarning {
    Date date;
    SpaceLevel level = SpaceLevel::ok;
};

// What `measure` found at a path: whether anything exists there, and the walked tree when it
// is a folder that could be read.
struct Measurement {
    bool exists = false;
    std::optional<DiskScanner::Result> result;
};

// The one application model: every piece of state the views show and the background loops
// keep between runs. Main thread only: every property and operation is used there, and work
// that runs elsewhere hands its results back before touching the model.
//
// Observation: each tracked property has a NOTIFY signal. Writing a value equal to the
// current one emits nothing; properties whose type has no equality (snapshot, scan progress,
// confirmation, message action, status callback) emit on every write; in-place changes of a
// set or a counter always emit. Writing `message`, even with its current value, clears
// `messageAction`, so a result with a button sets the message first and the button second.
class AppModel : public QObject {
    Q_OBJECT

    // Stored properties, in declaration order.
    Q_PROPERTY(marrowfen::Preferences* prefs READ prefs CONSTANT)
    Q_PROPERTY(std::optional<marrowfen::VolumeStatus> volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(marrowfen::SnapshotRef snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(std::vector<marrowfen::SnapshotStore::Entry> history READ history NOTIFY historyChanged)
    Q_PROPERTY(std::optional<marrowfen::SnapshotStore::Entry> baselineEntry READ baselineEntry
                   WRITE setBaselineEntry NOTIFY baselineEntryChanged)
    Q_PROPERTY(std::optional<int64_t> baselineFree READ baselineFree NOTIFY baselineFreeChanged)
    Q_PROPERTY(bool baselineUnavailable READ baselineUnavailable NOTIFY baselineUnavailableChanged)
    Q_PROPERTY(std::vector<marrowfen::Growth> growth READ growth NOTIFY growthChanged)
    Q_PROPERTY(std::vector<marrowfen::Suggestion> suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(std::optional<marrowfen::Suggestions::TrashInfo> trash READ trash NOTIFY trashChanged)
    Q_PROPERTY(std::vector<marrowfen::DeviceBackup> deviceBackups READ deviceBackups NOTIFY deviceBackupsChanged)
    Q_PROPERTY(std::vector<marrowfen::GitWorktree> worktrees READ worktrees NOTIFY worktreesChanged)
    Q_PROPERTY(std::vector<marrowfen::DevTools::FoundCleanup> devCleanups READ devCleanups
                   NOTIFY devCleanupsChanged)
    Q_PROPERTY(std::vector<marrowfen::DevTools::HuggingFaceItem> huggingFace READ huggingFace
                   NOTIFY huggingFaceChanged)
    Q_PROPERTY(std::vector<marrowfen::FileItem> largestFiles READ largestFiles NOTIFY largestFilesChanged)
    Q_PROPERTY(std::optional<marrowfen::DiskScanner::Progress> scanProgress READ scanProgress
                   NOTIFY scanProgressChanged)
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY hasFullDiskAccessChanged)
    Q_PROPERTY(bool notificationsAllowed READ notificationsAllowed NOTIFY notificationsAllowedChanged)
    Q_PROPERTY(marrowfen::Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(std::optional<std::string> folderPath READ folderPath WRITE setFolderPath NOTIFY folderPathChanged)
    Q_PROPERTY(std::optional<marrowfen::Confirmation> confirmation READ confirmation WRITE setConfirmation
                   NOTIFY confirmationChanged)
    Q_PROPERTY(std::set<std::string> runningCleanups READ runningCleanups NOTIFY runningCleanupsChanged)
    Q_PROPERTY(marrowfen::DeveloperTools* dev READ dev CONSTANT)
    Q_PROPERTY(marrowfen::Updates* updates READ updates CONSTANT)
    Q_PROPERTY(bool showingSettings READ showingSettings WRITE setShowingSettings NOTIFY showingSettingsChanged)
    Q_PROPERTY(std::optional<QString> message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(std::optional<marrowfen::MessageAction> messageAction READ messageAction
                   WRITE setMessageAction NOTIFY messageActionChanged)
    Q_PROPERTY(std::function<void()> onStatusChange READ onStatusChange WRITE setOnStatusChange
                   NOTIFY onStatusChangeChanged)
    Q_PROPERTY(std::optional<marrowfen::Date> scanStartedAt READ scanStartedAt NOTIFY scanStartedAtChanged)

    // Derived, read by the views; told whenever one of their inputs changes.
    Q_PROPERTY(marrowfen::SpaceLevel level READ level NOTIFY levelChanged)
    Q_PROPERTY(std::optional<marrowfen::DeviceBackup> oldBackup READ oldBackup NOTIFY deviceBackupsChanged)
    Q_PROPERTY(std::optional<double> scanFraction READ scanFraction NOTIFY scanFractionChanged)

public:
    // Minimum node size of every scan and every re-measure.
    static constexpr int64_t minNodeSize = 20'000'000;

    // The two home-relative folders holding container disk images, measured again after
    // container clean-ups. Neither exists on Linux, where they simply never match.
    static const std::vector<std::string>& containerDiskImages();

    // `store` is where snapshots are listed, loaded, saved and pruned; the application passes
    // the standard store. The model probes Full Disk Access once, makes its preferences,
    // developer tools and writer, and reads Updates::shared().
    explicit AppModel(SnapshotStore store, ModelServices services = ModelServices::standard(),
                      QObject* parent = nullptr);
    ~AppModel() override;

    // ---- stored properties (1-41 in order; private ones have public read access for tests)
    Preferences* prefs() const { return prefs_.get(); }
    const SnapshotStore& store() const { return store_; }
    const DeletionGuard& deletionGuard() const { return deletionGuard_; }
    const std::optional<VolumeStatus>& volume() const { return volume_; }
    const SnapshotRef& snapshot() const { return snapshot_; }
    const std::vector<SnapshotStore::Entry>& history() const { return history_; }
    const std::optional<SnapshotStore::Entry>& baselineEntry() const { return baselineEntry_; }
    std::optional<int64_t> baselineFree() const { return baselineFree_; }
    bool baselineUnavailable() const { return baselineUnavailable_; }
    const std::vector<Growth>& growth() const { return growth_; }
    const std::vector<Suggestion>& suggestions() const { return suggestions_; }
    const std::optional<Suggestions::TrashInfo>& trash() const { return trash_; }
    const std::vector<DeviceBackup>& deviceBackups() const { return deviceBackups_; }
    const std::vector<GitWorktree>& worktrees() const { return worktrees_; }
    const std::vector<DevTools::FoundCleanup>& devCleanups() const { return devCleanups_; }
    const std::vector<DevTools::HuggingFaceItem>& huggingFace() const { return huggingFace_; }
    const std::vector<FileItem>& largestFiles() const { return largestFiles_; }
    const std::optional<DiskScanner::Progress>& scanProgress() const { return scanProgress_; }
    bool hasFullDiskAccess() const { return hasFullDiskAccess_; }
    bool notificationsAllowed() const { return notificationsAllowed_; }
    Tab tab() const { return tab_; }
    const std::optional<std::string>& folderPath() const { return folderPath_; }
    const std::optional<Confirmation>& confirmation() const { return confirmation_; }
    const std::set<std::string>& runningCleanups() const { return runningCleanups_; }
    DeveloperTools* dev() const { return dev_.get(); }
    Updates* updates() const { return updates_; }
    bool showingSettings() const { return showingSettings_; }
    const std::optional<QString>& message() const { return message_; }
    const std::optional<MessageAction>& messageAction() const { return messageAction_; }
    const std::function<void()>& onStatusChange() const { return onStatusChange_; }
    const CancelFlagRef& cancelFlag() const { return cancelFlag_; }
    const std::optional<LastWarning>& lastWarning() const { return lastWarning_; }
    bool historyLoaded() const { return historyLoaded_; }
    int64_t revision() const { return revision_; }
    const std::set<std::string>& editedDuringScan() const { return editedDuringScan_; }
    const std::optional<Date>& scanStartedAt() const { return scanStartedAt_; }
    int64_t scanExpectedBytes() const { return scanExpectedBytes_; }

    // Writers the views use. Equal values are stored silently except where noted above.
    void setBaselineEntry(std::optional<SnapshotStore::Entry> entry);
    void setTab(Tab tab);
    void setFolderPath(std::optional<std::string> path);
    void setConfirmation(std::optional<Confirmation> confirmation);
    void setShowingSettings(bool showing);
    void setMessage(std::optional<QString> message);  // always clears messageAction
    void setMessageAction(std::optional<MessageAction> action);
    void setOnStatusChange(std::function<void()> callback);

    // ---- model state (this file's own operations)

    // The level of the current volume against the warning threshold; ok before any reading.
    SpaceLevel level() const;
    // Reads the start-up volume. On success stores a changed reading (an identical one
    // notifies nobody), then calls onStatusChange and evaluates warnings; an unreadable volume
    // changes nothing and calls nothing.
    void refreshVolume();
    // A home-relative path ("Downloads", no leading slash) as an absolute path in the shown
    // snapshot's namespace; the plain joined path when no snapshot is shown. Places of the
    // location table map to their freedesktop counterparts first (".Trash" is
    // ".local/share/Trash").
    std::string homePath(const std::string& relative) const;
    // Marks a clean-up as running or not. False only when marking as running an identifier
    // that already runs (the caller then starts nothing).
    bool setCleanupRunning(const std::string& id, bool running);
    // The one old, large device backup the Overview offers as a card.
    std::optional<DeviceBackup> oldBackup() const;

    // ---- history, baseline, recomputation and edits

    // Derives every list from the shown snapshot off the main thread; returns at once. The
    // results apply only if the revision and the baseline entry are unchanged by then.
    void recompute();
    // Copies the shown snapshot, lets `edit` change the copy and, when it returns true,
    // publishes the copy, raises the revision, saves it through the writer (in revision
    // order) and recomputes. Nothing happens when no snapshot is shown or `edit` returns false.
    void applyEdit(const std::string& touching, const std::function<bool(Snapshot&)>& edit);
    // Walks `path` on a worker thread and hands the outcome to `done` on the main thread,
    // dropped when `context` is gone by then. Call it on the main thread with a context that
    // lives there (the guard on `context` is only safe to make and test on its own thread).
    static void measure(const std::string& path, int64_t minNodeSize, QObject* context,
                        std::function<void(Measurement)> done);
    // The same walk, blocking the calling thread.
    static Measurement measureNow(const std::string& path, int64_t minNodeSize);
    // Measures `path` again and patches the shown snapshot; `done` runs on the main thread
    // once the patch is applied (its save runs on after). Without `addIfMissing`, a path with
    // no node in the snapshot is not walked at all.
    void remeasure(const std::string& path, bool assumeEmptied, bool addIfMissing,
                   std::function<void()> done = {});

    // ---- scan pipeline and background scheduling (app_model_scan.cpp)

    // Starts a scan unless one is current.
    void scan();
    void cancelScan();
    void scheduleBackgroundScans();
    // Bytes counted over expected bytes, at most 0.99; nothing without a scan or expectation.
    std::optional<double> scanFraction() const;
    // Seconds left, once the fraction passes 0.03 and more than 5 seconds have gone.
    std::optional<double> scanTimeRemaining(Date now) const;

    // The folder a scan of the current scope walks: the home folder, or "/" for the whole disk.
    std::string scanRoot() const;

    // ---- low-space warnings and notifications (app_model_warnings.cpp)

    void sendTestNotification();
    // A click on one of our notifications: shows the Overview and asks the shell to show the
    // user interface (userInterfaceRequested).
    void notificationClicked();

    // ---- clean-up confirmations and actions (app_model_confirmations.cpp)
    // Each confirmation stores its card in `confirmation`; the card's perform action starts
    // the clean-up and does nothing once the model is gone. Sizes, records and amounts are
    // fixed when the card is made; home-relative paths are resolved when the user confirms.

    void confirmTrash(const FileItem& item);
    void confirmEmptyTrash();
    void confirmDeleteBackup(const DeviceBackup& backup);
    // The card arrives later, once the worktree's uncommitted changes are counted off the
    // main thread; it replaces whatever card is shown then.
    void confirmRemoveWorktree(const GitWorktree& worktree);
    void confirmDelete(const std::string& path, const QString& name, int64_t size, const QString& note);
    void confirmCleanup(const DevTools::FoundCleanup& found);
    void confirmDockerPrune();
    void confirmDockerVolumesPrune();
    void confirmOllamaRemove(const DevTools::OllamaModel& model);
    // Measures the Trash folder again and patches the snapshot (inserting the Trash when the
    // snapshot lacks it). Writes no message and does not refresh the volume.
    void refreshTrash();

    // ---- start-up and lifecycle hooks (app_model_lifecycle.cpp)

    // Once, at launch, after onStatusChange is connected: reads the volume, starts the
    // 60-second volume timer, loads the stored history in the background (then runs the
    // start-up checks) and arms the background scheduler. Returns at once.
    void start();
    // The panel or the main window is about to show: probes access again, re-measures the
    // Trash, reads the volume, refreshes the notification status.
    void panelWillShow();
    // After any change of the observed preferences.
    void preferencesChanged();
    // The welcome page's first start.
    void begin();

signals:
    void volumeChanged();
    void snapshotChanged();
    void historyChanged();
    void baselineEntryChanged();
    void baselineFreeChanged();
    void baselineUnavailableChanged();
    void growthChanged();
    void suggestionsChanged();
    void trashChanged();
    void deviceBackupsChanged();
    void worktreesChanged();
    void devCleanupsChanged();
    void huggingFaceChanged();
    void largestFilesChanged();
    void scanProgressChanged();
    void hasFullDiskAccessChanged();
    void notificationsAllowedChanged();
    void tabChanged();
    void folderPathChanged();
    void confirmationChanged();
    void runningCleanupsChanged();
    void showingSettingsChanged();
    void messageChanged();
    void messageActionChanged();
    void onStatusChangeChanged();
    void cancelFlagChanged();
    void volumeTimerChanged();
    void schedulerChanged();
    void schedulerCompletionChanged();
    void lastWarningChanged();
    void historyLoadedChanged();
    void revisionChanged();
    void editedDuringScanChanged();
    void scanStartedAtChanged();
    void scanExpectedBytesChanged();
    // Inputs of the derived properties: volume or warning threshold; scan progress or
    // expected bytes.
    void levelChanged();
    void scanFractionChanged();

    // The shell should bring the panel or the window forward (a notification was clicked).
    void userInterfaceRequested();

private:
    friend struct AppModelTestAccess;  // tests reach the private operations through this

    // The warning threshold in bytes, saturated where the setting's value does not fit.
    int64_t thresholdBytes() const;

    // ---- Part-private operations
    std::optional<SnapshotStore::Entry> defaultBaseline() const;
    bool isStale(double olderThan) const;
    void scanFinished(std::optional<Snapshot> snapshot, std::optional<QString> failure,
                      const CancelFlagRef& flag);
    void evaluateWarning();
    void sendWarning(const VolumeStatus& volume, SpaceLevel level);
    void post(const NotificationContent& content);
    void requestNotificationPermission();
    void refreshNotificationStatus();

    // ---- clean-up runner (app_model_cleanup.cpp)

    // One confirmed clean-up. `work` runs on a worker thread and must not touch the model;
    // it gets everything by value. `then` runs on the main thread after the re-measurements
    // and calls its argument when done.
    struct CleanupRun {
        std::string id;                  // the identifier in runningCleanups
        QString label;                   // past-tense opening of the success line
        std::optional<int64_t> estimate; // bytes expected to free (container and model removals)
        std::vector<std::string> remeasure;
        bool assumeEmptied = false;      // handed to every re-measure when the work succeeded
        std::function<std::optional<CleanupFailure>()> work;
        std::function<void(std::function<void()> done)> then;
    };
    // Claims the identifier (a run already going starts nothing), runs the work off the main
    // thread, measures again, follows up, waits a second, releases the identifier, refreshes
    // the volume now and 3, 8 and 20 seconds later, and writes one result line.
    void performCleanup(CleanupRun run);
    void finishCleanup(std::shared_ptr<CleanupRun> run, std::optional<CleanupFailure> failure,
                       std::optional<int64_t> thenFree);
    // Tool runs for the works; blocking, call off the main thread.
    static std::optional<CleanupFailure> runTool(ToolRunner& runner, const QString& tool,
                                                 const QStringList& arguments);
    // docker volume prune -a -f, again without -a when the client does not know the flag.
    static std::optional<CleanupFailure> pruneUnusedVolumes(ToolRunner& runner);
    // The Trash emptied by the desktop's own trash service (`gio trash --empty`); used only
    // without Full Disk Access. Too little freed of a large Trash means items stayed behind.
    static std::optional<CleanupFailure> emptyTrashWithFileManager(
        ToolRunner& runner, const std::function<std::optional<VolumeStatus>(const std::string&)>& readVolume,
        int64_t expected);
    // The number of uncommitted changes of a worktree, or nothing when git cannot tell.
    static std::optional<int> uncommittedChanges(ToolRunner& runner, const std::string& path);
    void moveToTrash(const FileItem& item);
    // The freedesktop Trash folder in the shown snapshot's namespace.
    std::string trashFolder() const;

    // ---- lifecycle (app_model_lifecycle.cpp)
    void loadHistory(std::function<void()> then);
    void startupChecks();

    // Calls `call` on the main thread `seconds` from now on the model's clock. The timer
    // belongs to the model: once the model is gone the call never happens.
    void after(double seconds, std::function<void()> call);

    // ---- setters with the observation rule; only the model writes these
    void setVolume(std::optional<VolumeStatus> volume);
    void setSnapshot(SnapshotRef snapshot);  // always notifies
    void setHistory(std::vector<SnapshotStore::Entry> history);
    void setBaselineFree(std::optional<int64_t> free);
    void setBaselineUnavailable(bool unavailable);
    void setGrowth(std::vector<Growth> growth);
    void setSuggestions(std::vector<Suggestion> suggestions);
    void setTrash(std::optional<Suggestions::TrashInfo> trash);
    void setDeviceBackups(std::vector<DeviceBackup> backups);
    void setWorktrees(std::vector<GitWorktree> worktrees);
    void setDevCleanups(std::vector<DevTools::FoundCleanup> cleanups);
    void setHuggingFace(std::vector<DevTools::HuggingFaceItem> items);
    void setLargestFiles(std::vector<FileItem> files);
    void setScanProgress(std::optional<DiskScanner::Progress> progress);  // always notifies
    void setHasFullDiskAccess(bool access);
    void setNotificationsAllowed(bool allowed);
    void setRunningCleanups(std::set<std::string> ids);
    void setCancelFlag(CancelFlagRef flag);  // always notifies
    void setVolumeTimer(std::unique_ptr<Timer> timer);
    void setScheduler(std::shared_ptr<BackgroundScheduler> scheduler);
    void setSchedulerCompletion(std::function<void()> completion);  // always notifies
    void setLastWarning(std::optional<LastWarning> warning);        // always notifies
    void setHistoryLoaded(bool loaded);
    void setRevision(int64_t revision);
    int64_t raiseRevision();  // +1, always notifies; gives the new value
    void setEditedDuringScan(std::set<std::string> paths);
    void insertEditedDuringScan(const std::string& path);  // always notifies
    void setScanStartedAt(std::optional<Date> date);
    void setScanExpectedBytes(int64_t bytes);

    // Stored properties, in declaration order.
    std::unique_ptr<Preferences> prefs_;                            // 1
    const SnapshotStore store_;                                     // 2
    std::shared_ptr<SnapshotWriter> writer_;                        // 3
    const DeletionGuard deletionGuard_;                             // 4
    std::optional<VolumeStatus> volume_;                            // 5
    SnapshotRef snapshot_;                                          // 6
    std::vector<SnapshotStore::Entry> history_;                     // 7
    std::optional<SnapshotStore::Entry> baselineEntry_;             // 8
    std::optional<int64_t> baselineFree_;                           // 9
    bool baselineUnavailable_ = false;                              // 10
    std::vector<Growth> growth_;                                    // 11
    std::vector<Suggestion> suggestions_;                           // 12
    std::optional<Suggestions::TrashInfo> trash_;                   // 13
    std::vector<DeviceBackup> deviceBackups_;                       // 14
    std::vector<GitWorktree> worktrees_;                            // 15
    std::vector<DevTools::FoundCleanup> devCleanups_;               // 16
    std::vector<DevTools::HuggingFaceItem> huggingFace_;            // 17
    std::vector<FileItem> largestFiles_;                            // 18
    std::optional<DiskScanner::Progress> scanProgress_;             // 19
    bool hasFullDiskAccess_ = false;                                // 20
    bool notificationsAllowed_ = true;                              // 21
    Tab tab_ = Tab::overview;                                       // 22
    std::optional<std::string> folderPath_;                         // 23
    std::optional<Confirmation> confirmation_;                      // 24
    std::set<std::string> runningCleanups_;                         // 25
    std::unique_ptr<DeveloperTools> dev_;                           // 26
    Updates* const updates_;                                        // 27
    bool showingSettings_ = false;                                  // 28
    std::optional<QString> message_;                                // 29
    std::optional<MessageAction> messageAction_;                    // 30
    std::function<void()> onStatusChange_;                          // 31
    CancelFlagRef cancelFlag_;                                      // 32
    std::unique_ptr<Timer> volumeTimer_;                            // 33
    std::shared_ptr<BackgroundScheduler> scheduler_;                // 34
    std::function<void()> schedulerCompletion_;                     // 35 (the result is always "finished")
    std::optional<LastWarning> lastWarning_;                        // 36
    bool historyLoaded_ = false;                                    // 37
    int64_t revision_ = 0;                                          // 38
    std::set<std::string> editedDuringScan_;                        // 39
    std::optional<Date> scanStartedAt_;                             // 40
    int64_t scanExpectedBytes_ = 0;                                 // 41

    // Not part of the observable state.
    ModelServices services_;
    std::unique_ptr<QThreadPool> saves_;  // one thread: edited snapshots reach the writer in revision order
    // `revision_` as workers may read it: a recompute whose revision is no longer current stops
    // early, since its results would be dropped anyway.
    std::shared_ptr<std::atomic<int64_t>> currentRevision_ = std::make_shared<std::atomic<int64_t>>(0);
    std::map<uint64_t, std::unique_ptr<Timer>> delayedCalls_;  // see after()
    uint64_t nextDelayedCall_ = 0;
};

}  // namespace marrowfen
