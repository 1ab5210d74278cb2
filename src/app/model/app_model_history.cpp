// History, baseline, recomputation and edits of the shown snapshot.
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/model/app_model.h"
#include "app/model/main_thread.h"

namespace marrowfen {
namespace {

constexpr double baselineTargetAge = 86'400;
constexpr int64_t worktreeMinimum = 100'000'000;
constexpr int64_t trashCardMinimum = 1'000'000'000;
constexpr int64_t suggestionMinimum = 500'000'000;
constexpr size_t largestFilesLimit = 100;
constexpr int64_t devCacheMinimum = 50'000'000;
constexpr int64_t growthMinimum = 100'000'000;
constexpr int growthLimit = 10;

// Everything recompute derives from one snapshot, computed off the main thread.
struct Derived {
    std::vector<DeviceBackup> deviceBackups;
    std::vector<GitWorktree> worktrees;
    std::optional<Suggestions::TrashInfo> trash;
    std::vector<Suggestion> suggestions;
    std::vector<FileItem> largestFiles;
    std::vector<DevTools::FoundCleanup> devCleanups;
    std::vector<DevTools::HuggingFaceItem> huggingFace;
    std::vector<Growth> growth;
    bool baselineUnavailable = false;
    std::optional<int64_t> baselineFree;
};

// Nothing when `superseded` says the snapshot changed meanwhile (the result would be dropped).
std::optional<Derived> derive(const Snapshot& snapshot, const std::optional<SnapshotStore::Entry>& baselineEntry,
                              const SnapshotStore& store, const std::string& home,
                              const std::function<bool()>& superseded) {
    Derived d;
    d.deviceBackups = DeviceBackups::find(snapshot, home);
    d.worktrees = GitWorktrees::find(snapshot, worktreeMinimum);
    d.trash = Suggestions::trash(snapshot, home);
    if (d.trash && d.trash->size < trashCardMinimum) d.trash.reset();
    d.suggestions = Suggestions::find(snapshot, home, suggestionMinimum);
    if (d.trash) {
        // The Trash shows either as its card or as a suggestion, never both.
        std::erase_if(d.suggestions, [](const Suggestion& s) { return s.id == "trash"; });
    }
    d.largestFiles = snapshot.largestFiles(largestFilesLimit);
    d.devCleanups = DevTools::cleanups(snapshot, home, devCacheMinimum);
    d.huggingFace = DevTools::huggingFace(snapshot, home);
    if (superseded()) return std::nullopt;  // spare the baseline's decoding

    std::optional<Snapshot> baseline;
    if (baselineEntry) baseline = StoreCalls::load(store, *baselineEntry);  // the error itself is dropped
    if (baseline) d.growth = Changes::growth(*baseline, snapshot, growthMinimum, growthLimit);
    d.baselineUnavailable = baselineEntry.has_value() && !baseline;
    if (baseline && baseline->root.name == snapshot.root.name) d.baselineFree = baseline->volumeFree;
    return d;
}

// The folder node that stands in for a folder assumed emptied.
Node emptyFolder(const std::string& path) {
    Node node;
    node.name = path;
    node.size = 0;
    node.isDirectory = true;
    node.fileCount = 0;
    return node;
}

}  // namespace

std::optional<SnapshotStore::Entry> AppModel::defaultBaseline() const {
    if (history_.size() < 2) return std::nullopt;
    const Date target = history_.front().date.adding(-baselineTargetAge);
    size_t best = 1;
    for (size_t i = 2; i < history_.size(); ++i) {
        // Strictly nearer only: of two equally near entries the newer (earlier listed) wins.
        if (std::abs(history_[i].date.since(target)) < std::abs(history_[best].date.since(target))) best = i;
    }
    return history_[best];
}

void AppModel::recompute() {
    if (!snapshot_) {
        setGrowth({});
        setSuggestions({});
        setLargestFiles({});
        setBaselineFree(std::nullopt);
        setTrash(std::nullopt);
        setDeviceBackups({});
        setWorktrees({});
        setDevCleanups({});
        setHuggingFace({});
        setBaselineUnavailable(false);
        return;
    }
    // Captured here; the worker touches nothing else. The snapshot travels as a shared
    // pointer to an immutable tree, so this costs a reference count, not a copy.
    SnapshotRef snapshot = snapshot_;
    std::optional<SnapshotStore::Entry> entry = baselineEntry_;
    SnapshotStore store = store_;
    const int64_t revision = revision_;
    const std::string home = services_.homeFolder();
    QPointer<AppModel> self(this);

    std::shared_ptr<std::atomic<int64_t>> current = currentRevision_;

    QThreadPool::globalInstance()->start([self, snapshot, entry, store, revision, home, current] {
        auto result = derive(*snapshot, entry, store, home, [&] { return current->load() != revision; });
        if (!result) return;
        auto derived = std::make_shared<Derived>(std::move(*result));
        MainThread::post(self, [derived, entry, revision](AppModel& model) {
            // The snapshot or the baseline changed meanwhile: a newer recompute is on its way.
            if (model.revision_ != revision || model.baselineEntry_ != entry) return;
            Derived& d = *derived;
            model.setSuggestions(std::move(d.suggestions));
            model.setTrash(std::move(d.trash));
            model.setDeviceBackups(std::move(d.deviceBackups));
            model.setWorktrees(std::move(d.worktrees));
            model.setLargestFiles(std::move(d.largestFiles));
            model.setDevCleanups(std::move(d.devCleanups));
            model.setHuggingFace(std::move(d.huggingFace));
            model.setGrowth(std::move(d.growth));
            model.setBaselineUnavailable(d.baselineUnavailable);
            model.setBaselineFree(d.baselineFree);
        });
    });
}

void AppModel::applyEdit(const std::string& touching, const std::function<bool(Snapshot&)>& edit) {
    if (!snapshot_) return;
    auto copy = std::make_shared<Snapshot>(*snapshot_);
    if (!edit(*copy)) return;
    if (scanProgress_) insertEditedDuringScan(touching);
    SnapshotRef edited = std::move(copy);
    setSnapshot(edited);
    const int64_t revision = raiseRevision();

    // One save thread, fed in revision order; the writer also skips any save older than one
    // it already wrote for the same snapshot.
    QPointer<AppModel> self(this);
    std::shared_ptr<SnapshotWriter> writer = writer_;
    saves_->start([self, writer, edited, revision] {
        StoreCalls::SaveOutcome outcome = StoreCalls::save(*writer, *edited, revision);
        if (!outcome.error) return;
        QString text = QStringLiteral("Couldn't save changes to the scan: ") + QString::fromStdString(*outcome.error);
        MainThread::post(self, [text](AppModel& model) { model.setMessage(text); });
    });
    recompute();
}

Measurement AppModel::measureNow(const std::string& path, int64_t minimumNodeSize) {
    Measurement measurement;
    std::error_code error;
    measurement.exists = std::filesystem::exists(path, error);
    if (measurement.exists) measurement.result = scanFolder(path, minimumNodeSize);
    return measurement;
}

void AppModel::measure(const std::string& path, int64_t minimumNodeSize, QObject* context,
                       std::function<void(Measurement)> done) {
    QPointer<QObject> target(context);
    QThreadPool::globalInstance()->start([target, path, minimumNodeSize, done = std::move(done)] {
        auto measurement = std::make_shared<Measurement>(measureNow(path, minimumNodeSize));
        MainThread::post(target, [measurement, done](QObject&) { done(std::move(*measurement)); });
    });
}

void AppModel::remeasure(const std::string& path, bool assumeEmptied, bool addIfMissing,
                         std::function<void()> done) {
    if (!addIfMissing && (!snapshot_ || !snapshot_->node(path))) {
        if (done) done();
        return;
    }
    measure(path, minNodeSize, this, [this, path, assumeEmptied, done](Measurement measurement) {
        // Works on the snapshot shown now: a scan may have replaced it while the walk ran.
        applyEdit(path, [&](Snapshot& snapshot) {
            if (measurement.result) {
                const Node* existing = snapshot.node(path);
                if (existing && existing->size == measurement.result->root.size) return false;
                return snapshot.upsert(path, measurement.result->root);
            }
            if (!measurement.exists) return snapshot.remove(path);
            if (!assumeEmptied) return false;
            return snapshot.replace(path, emptyFolder(path));
        });
        if (done) done();
    });
}

}  // namespace marrowfen
