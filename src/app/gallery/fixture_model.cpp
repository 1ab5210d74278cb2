/*
 * Builds a real AppModel whose surroundings are fixed: a clock that stands still, a made-up
 * volume, canned tool answers and a scan without an end. Its preferences and snapshot store live
 * under folder_. The constructor first creates the model, then loads the history, then adds what
 * the chosen fixture needs, and last asks the tools. Each stage that starts background work is
 * followed by settle(), so later steps act on finished lists and the model is at rest when
 * construction ends.
 */
#include "app/gallery/fixture_model.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "app/model/cleanup_runner.h"
#include "app/model/derived_lists.h"
#include "app/model/detached_pool.h"
#include "app/model/developer_tools.h"
#include "app/model/list_models.h"
#include "app/model/preferences.h"
#include "platform/user_defaults.h"

namespace marrowfen::Gallery {

namespace {

// 12 December 2026, 10:00 UTC: every relative time in the gallery is measured from here.
constexpr int64_t fixedNow = 1'797'069'600;

// Time stands still and timers do nothing: both factories drop the callback and return an idle
// timer, so work the model puts off through this clock does not run. Callers still get a real
// object that they can cancel.
class FixedClock final : public Clock {
public:
    Date now() const override { return Date::fromUnix(fixedNow); }
    std::unique_ptr<Timer> singleShot(double, std::function<void()>) override { return std::make_unique<Idle>(); }
    std::unique_ptr<Timer> repeating(double, double, std::function<void()>) override {
        return std::make_unique<Idle>();
    }

private:
    struct Idle final : Timer {
        void cancel() override {}
    };
};

// Builds a tree from the inside out. Each child already carries its own totals, so adding up the
// direct children is enough: the .cache folder of homeSnapshot gets 1.8 GB + 0.9 GB = 2.7 GB and a
// file count of 1 + 1 = 2.
Node folder(std::string name, std::vector<Node> children) {
    Node node;
    node.name = std::move(name);
    node.isDirectory = true;
    for (const Node& child : children) {
        node.size += child.size;
        node.fileCount += child.isDirectory ? child.fileCount : 1;
    }
    // The totals above have to be taken before this move, which leaves the parameter without its
    // nodes.
    node.children = std::move(children);
    node.sortChildren();
    return node;
}

// The age counts back in whole days from fixedNow, so 0 means modified at that very moment. The
// node's own fileCount is left alone, because folder() counts a file as 1.
Node file(std::string name, int64_t size, int64_t daysAgo) {
    Node node;
    node.name = std::move(name);
    node.size = size;
    node.modified = Date::fromUnix(fixedNow - daysAgo * 86'400);
    return node;
}

// A home folder with the usual suspects: videos, downloads, caches, a Trash, projects.
Snapshot homeSnapshot(int64_t freeBytes) {
    Node root = folder(FixtureModel::home,
                       {
                           folder("Videos", {file("Holiday 2026.mkv", 8'400'000'000, 40),
                                             file("screen-recording.webm", 2'100'000'000, 3)}),
                           folder("Downloads", {file("debian-12.8.0-amd64-DVD-1.iso", 3'900'000'000, 12),
                                                file("dataset.tar.zst", 2'600'000'000, 90),
                                                file("installer.AppImage", 640'000'000, 200)}),
                           folder(".cache", {folder("pip", {file("wheels.bin", 1'800'000'000, 20)}),
                                             folder("yarn", {file("packages.bin", 900'000'000, 25)})}),
                           folder(".local", {folder("share", {folder("Trash", {folder("files", {file(
                                                                                   "old-backup.zip", 1'500'000'000, 8)})})})}),
                           folder("Projects", {folder("site", {file("node_modules.pack", 1'200'000'000, 2)}),
                                               file("notes.md", 120'000'000, 1)}),
                           folder("Documents", {file("taxes-2025.pdf", 210'000'000, 300)}),
                       });
    // Read before the move below: the order in which a call's arguments are evaluated is
    // unspecified, so root.fileCount beside std::move(root) could be read from an emptied node.
    const int64_t files = root.fileCount;
    const Date date = Date::fromUnix(fixedNow - 2 * 3600);
    return Snapshot(date, 42.0, std::move(root), files, freeBytes, 500'000'000'000, AppModel::minNodeSize,
                    std::nullopt, date);
}

// A home folder of names built to mislead: a right-to-left override that turns "exe.txt"
// round, a line break, a tab, a bell, an escape sequence, a C1 control and an isolate.
Snapshot hostileSnapshot(int64_t freeBytes) {
    Node root = folder(FixtureModel::home,
                       {
                           folder("Downloads", {file("\u202Etxt.exe", 2'400'000'000, 2),
                                                file("line\nbreak.mov", 1'900'000'000, 5),
                                                file("tab\there.mkv", 900'000'000, 30)}),
                           folder("ev\u2067il\u2069 folder", {file("bell\a.wav", 1'300'000'000, 8),
                                                              file("\x1B[31mred.iso", 700'000'000, 60),
                                                              file("next\u0085line.bin", 400'000'000, 90)}),
                       });
    const int64_t files = root.fileCount;
    const Date date = Date::fromUnix(fixedNow - 2 * 3600);
    return Snapshot(date, 42.0, std::move(root), files, freeBytes, 500'000'000'000, AppModel::minNodeSize,
                    std::nullopt, date);
}

// The home folder of the Overview's pictures: what it held a day ago (`dayBefore`) and now,
// with three dependency folders and a Trash whose largest items are hidden.
Snapshot overviewSnapshot(bool dayBefore, int64_t freeBytes) {
    // A factor of 0 or 1 that switches the growth on. dataset.tar.zst goes from 1.4 GB to 1.4 +
    // 1.2 = 2.6 GB, the pip wheels from 1.0 to 1.8 GB and notes.md from 120 to 420 MB; the screen
    // recording is missing altogether a day before.
    const int64_t grown = dayBefore ? 0 : 1;
    std::vector<Node> videos = {file("Holiday 2026.mkv", 8'400'000'000, 40)};
    if (!dayBefore) videos.push_back(file("screen-recording.webm", 6'100'000'000, 0));
    Node root = folder(
        FixtureModel::home,
        {
            folder("Videos", std::move(videos)),
            folder("Downloads", {file("debian-12.8.0-amd64-DVD-1.iso", 3'900'000'000, 12),
                                 file("dataset.tar.zst", 1'400'000'000 + grown * 1'200'000'000, 0)}),
            folder(".cache", {folder("pip", {file("wheels.bin", 1'000'000'000 + grown * 800'000'000, 0)})}),
            folder(".local", {folder("share", {folder("Trash", {folder("files", {
                                                                   folder(".build-cache", {file("blob", 3'200'000'000, 9)}),
                                                                   folder(".venv", {file("lib", 1'100'000'000, 9)}),
                                                                   file("old-report.pdf", 900'000'000, 9),
                                                               })})})}),
            folder("Projects", {folder("site", {folder("node_modules", {file("pack", 900'000'000, 5)})}),
                                folder("shop", {folder("node_modules", {file("pack", 700'000'000, 5)})}),
                                folder("tools", {folder("cli", {folder("node_modules", {file("pack", 400'000'000, 5)})})}),
                                folder("notes", {file("notes.md", 120'000'000 + grown * 300'000'000, 0)})}),
        });
    const int64_t files = root.fileCount;
    // The two snapshots lie exactly one day apart: 26 hours and 2 hours before fixedNow.
    const Date date = Date::fromUnix(fixedNow - 2 * 3600 - (dayBefore ? 86'400 : 0));
    // The day before had 4.6 GB more free, so with 50 GB free now the older snapshot says 54.6 GB.
    return Snapshot(date, 42.0, std::move(root), files, freeBytes + (dayBefore ? 4'600'000'000 : 0), 500'000'000'000,
                    AppModel::minNodeSize, std::nullopt, date);
}

// Without daysAgo, lastUsed stays unset. The size is taken as given, and every entry belongs to
// the repository "site".
GitWorktree worktree(std::string name, int64_t size, std::optional<int64_t> daysAgo, bool orphaned = false) {
    GitWorktree w;
    w.path = std::string(FixtureModel::home) + "/Projects/" + name;
    w.size = size;
    w.repository = "site";
    w.branch = name;
    if (daysAgo) w.lastUsed = Date::fromUnix(double(fixedNow - *daysAgo * 86'400));
    w.isOrphaned = orphaned;
    return w;
}

// What a developer's home folder adds: linked worktrees (two stale, one active) and the
// Hugging Face cache, as the model derives them from a snapshot.
void addDeveloperLists(AppModel& model) {
    // The rows are assigned directly because homeSnapshot holds neither these worktrees nor a
    // Hugging Face folder to derive them from. old-experiment was used more recently than
    // hotfix-login, 2 days ago against 3, so it is the orphaned flag that sets it apart.
    model.lists()->worktrees()->assign({worktree("site-redesign", 2'400'000'000, 45),
                                        worktree("hotfix-login", 310'000'000, 3),
                                        worktree("old-experiment", 880'000'000, 2, true)});
    const std::string hub = std::string(FixtureModel::home) + "/.cache/huggingface/hub/";
    model.lists()->huggingFace()->assign(
        {{"meta-llama/Llama-3.2-3B", "Model", hub + "models--meta-llama--Llama-3.2-3B", 6'400'000'000},
         {"openai/whisper-small", "Model", hub + "models--openai--whisper-small", 970'000'000},
         {"squad", "Dataset", hub + "datasets--squad", 89'000'000},
         {"xet", "Cache folder", std::string(FixtureModel::home) + "/.cache/huggingface/xet", 41'000'000}});
}

// Lets background work finish and its results reach this thread. The pools are drained first, then
// the events they queued are handled; those handlers may start new work, which the next round
// waits for. Five rounds cover a chain of that many steps, so a longer chain needs a higher count.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        detachedPool().waitForDone();
        QCoreApplication::processEvents();
    }
}

}  // namespace

// The fixture picks the data and the tool scene picks the tool answers, independently of each
// other.
FixtureModel::FixtureModel(Fixture fixture, int64_t freeBytes, ToolScene tools) {
    auto clock = std::make_shared<FixedClock>();
    const std::string config = folder_.filePath(QStringLiteral("config")).toStdString();
    const std::string store = folder_.filePath(QStringLiteral("store")).toStdString();
    QDir().mkpath(QString::fromStdString(config));
    QDir().mkpath(QString::fromStdString(store));

    ModelServices services;
    services.clock = clock;
    // The same volume is reported whatever path is asked for, with the 500 GB total that the
    // snapshots also carry.
    services.readVolume = [freeBytes](const std::string&) {
        return std::optional<VolumeStatus>(VolumeStatus{"Data", 500'000'000'000, freeBytes});
    };
    services.homeFolder = [] { return std::string(FixtureModel::home); };
    services.makePreferences = [config] {
        return std::make_unique<Preferences>(std::make_shared<Platform::UserDefaults>(config, "settings"));
    };
    services.makeDeveloperTools = [clock, tools] {
        return std::make_unique<DeveloperTools>(std::make_shared<CannedTools>(tools), clock);
    };
    // A scan that reports some progress and never ends.
    services.startScan = [](ScanJob, std::function<void(const DiskScanner::Progress&)> progress,
                            std::function<void(ScanOutcome)>) { progress(DiskScanner::Progress{184'203, 61'000'000'000}); };
    model_ = std::make_unique<AppModel>(SnapshotStore(store), std::move(services));

    model_->space()->refreshVolume();
    if (fixture == Fixture::overview) {
        // A second store object on the model's own folder. Both snapshots must be saved before
        // loadHistory() below, which is how this fixture's data gets into the model; the other
        // fixtures leave the folder empty at this point.
        const SnapshotStore stored(store);
        stored.save(overviewSnapshot(true, freeBytes));
        stored.save(overviewSnapshot(false, freeBytes));
    }
    // No callback is passed, since settle() does the waiting.
    model_->snapshots()->loadHistory({});
    settle();
    if (fixture == Fixture::overview) {
        DeviceBackup phone;
        phone.path = std::string(home) + "/.local/share/MobileSync/Backup/00008110-001A2C3E";
        phone.name = "Sam's phone";
        phone.lastBackup = Date::fromUnix(fixedNow - 130 * 86'400);
        phone.size = 48'000'000'000;
        model_->lists()->deviceBackups()->assign({phone});
        // Emitted by hand, after the list is filled, so that listeners read the new backup.
        emit model_->lists()->oldBackupChanged();
    }
    if (fixture == Fixture::scanned || fixture == Fixture::scanning || fixture == Fixture::developer) {
        // Handed straight to the model instead of going through the store. The recompute comes
        // after show(), as it has to work on the new snapshot, and settle() brings its lists in
        // before anything further is added.
        model_->snapshots()->show(homeSnapshot(freeBytes));
        model_->snapshots()->recompute();
        settle();
    }
    if (fixture == Fixture::hostile) {
        model_->snapshots()->show(hostileSnapshot(freeBytes));
        model_->snapshots()->recompute();
        settle();
        // Puts the misleading name into a message too, where it stands in the middle of a sentence
        // instead of in a list row.
        model_->cleanups()->setMessage(QStringLiteral("Moved \u202Etxt.exe to the Trash (2.4 GB)."));
    }
    // Started after the home snapshot has settled, so the lists are already filled while the scan
    // runs. The startScan given above reports progress once and drops its completion callback, so
    // no outcome arrives.
    if (fixture == Fixture::scanning) model_->scanning()->scan();
    if (fixture == Fixture::developer) addDeveloperLists(*model_);
    // In the checking scene the futures stay open, but they hold no pool thread, so the last
    // settle() does not wait for them.
    if (tools != ToolScene::none) model_->dev()->refresh();
    // These two marks are the whole difference between pruning and ready.
    if (tools == ToolScene::pruning) {
        model_->cleanups()->setCleanupRunning("docker", true);
        model_->cleanups()->setCleanupRunning("docker-volumes", true);
    }
    settle();
}

}  // namespace marrowfen::Gallery
