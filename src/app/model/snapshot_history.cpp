#include "app/model/snapshot_history.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "app/model/derived_lists.h"
#include "app/model/detached_pool.h"
#include "app/model/main_thread.h"
#include "platform/home_locations.h"

namespace marrowfen {
namespace {

constexpr double baselineTargetAge = 86'400;
constexpr int64_t growthMinimum = 100'000'000;
constexpr int growthLimit = 10;

// What one recompute gives besides the lists.
struct Recomputed {
    DerivedLists::Values lists;
    bool baselineUnavailable = false;
    std::optional<int64_t> baselineFree;
};

// The folder node that stands in for a folder assumed emptied.
Node emptyFolder(const std::string& path) {
    Node node;
    node.name = path;
    node.size = 0;
    node.isDirectory = true;
    node.fileCount = 0;
    return node;
}

// What the history task found: the entries from the first readable one on, and that one.
struct LoadedHistory {
    std::vector<SnapshotStore::Entry> history;
    std::optional<Snapshot> snapshot;
    size_t skipped = 0;
};

std::optional<BaselineCache::FileVersion> fileVersion(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    const auto nanoseconds = [](const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return BaselineCache::FileVersion{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                                      nanoseconds(st.st_ctim), nanoseconds(st.st_mtim)};
}

LoadedHistory readHistory(const SnapshotStore& store) {
    // Saves killed half-way leave temporaries that nothing else would ever remove.
    store.removeStaleTemporaries(Date::now());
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

std::shared_ptr<const std::optional<Snapshot>> BaselineCache::get(const SnapshotStore& store,
                                                                   const SnapshotStore::Entry& entry) {
    const std::optional<FileVersion> version = fileVersion(entry.url);
    {
        std::lock_guard guard(lock_);
        if (!version) {
            // Deleted: what was decoded from it is no baseline any more.
            entry_.reset();
            decoded_.reset();
            return std::make_shared<const std::optional<Snapshot>>();
        }
        if (entry_ == entry && version_ == *version && decoded_) return decoded_;
    }
    // Decoded outside the lock: two workers asking at once may both decode, never wait long.
    auto decoded = std::make_shared<const std::optional<Snapshot>>(StoreCalls::load(store, entry));
    std::lock_guard guard(lock_);
    ++decodes_;
    // A file that could not be read is tried again next time: it may be readable by then. A
    // file replaced while it was read is read again next time too, its version being older.
    if (decoded->has_value()) {
        entry_ = entry;
        version_ = *version;
        decoded_ = decoded;
    }
    return decoded;
}

int BaselineCache::decodes() const {
    std::lock_guard guard(lock_);
    return decodes_;
}

SnapshotHistory::SnapshotHistory(SnapshotStore store, const ModelServices& services, DerivedLists* lists,
                                 QObject* parent)
    : QObject(parent),
      store_(std::move(store)),
      services_(services),
      lists_(lists),
      writer_(std::make_shared<SnapshotWriter>(store_)),
      history_(new HistoryList(this)),
      saves_(std::make_unique<QThreadPool>()) {
    saves_->setMaxThreadCount(1);
    // The baseline's row moves with the list.
    connect(history_, &QAbstractItemModel::modelReset, this, &SnapshotHistory::baselineEntryChanged);
}

// Waits for saves still queued, so no save outlives the writer's owner unfinished.
SnapshotHistory::~SnapshotHistory() { saves_->waitForDone(); }

SnapshotSummary SnapshotHistory::snapshot() const {
    return snapshot_ ? SnapshotSummary::from(*snapshot_) : SnapshotSummary();
}

int SnapshotHistory::baselineIndex() const { return baselineEntry_ ? history_->rowOf(*baselineEntry_) : -1; }

void SnapshotHistory::setBaselineEntry(std::optional<SnapshotStore::Entry> entry) {
    if (entry == baselineEntry_) return;
    baselineEntry_ = std::move(entry);
    emit baselineEntryChanged();
}

void SnapshotHistory::chooseBaseline(int row) {
    const SnapshotStore::Entry* entry = history_->at(row);
    setBaselineEntry(entry ? std::optional(*entry) : std::nullopt);
    recompute();
}

void SnapshotHistory::setBaselineFree(std::optional<int64_t> free) {
    if (free == baselineFree_) return;
    baselineFree_ = free;
    emit baselineFreeChanged();
}

void SnapshotHistory::setBaselineUnavailable(bool unavailable) {
    if (unavailable == baselineUnavailable_) return;
    baselineUnavailable_ = unavailable;
    emit baselineUnavailableChanged();
}

std::optional<SnapshotStore::Entry> SnapshotHistory::defaultBaseline(const std::vector<SnapshotStore::Entry>& history) {
    if (history.size() < 2) return std::nullopt;
    const Date target = history.front().date.adding(-baselineTargetAge);
    size_t best = 1;
    for (size_t i = 2; i < history.size(); ++i) {
        // Strictly nearer only: of two equally near entries the newer (earlier listed) wins.
        if (std::abs(history[i].date.since(target)) < std::abs(history[best].date.since(target))) best = i;
    }
    return history[best];
}

std::string SnapshotHistory::homePath(const std::string& relative) const {
    const std::string home = services_.homeFolder();
    std::string joined = home;
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += Platform::xdgPlace(relative, home);
    if (snapshot_) return snapshot_->resolve(joined);
    return joined;
}

void SnapshotHistory::publish(SnapshotRef snapshot) {
    snapshot_ = std::move(snapshot);
    currentRevision_->store(++revision_);
    emit snapshotChanged();
}

void SnapshotHistory::show(std::optional<Snapshot> snapshot) {
    publish(snapshot ? std::make_shared<const Snapshot>(std::move(*snapshot)) : nullptr);
}

void SnapshotHistory::installScan(Snapshot snapshot) {
    show(std::move(snapshot));
    history_->assign(store_.entries());
    if (baselineEntry_) {
        const auto& listed = entries();
        const bool kept = listed.size() > 1 && std::find(listed.begin() + 1, listed.end(), *baselineEntry_) != listed.end();
        if (!kept) setBaselineEntry(std::nullopt);
    }
    if (!baselineEntry_) setBaselineEntry(defaultBaseline(entries()));
    recompute();
}

void SnapshotHistory::setHistoryLoading(bool loading) {
    if (loading == historyLoading_) return;
    historyLoading_ = loading;
    emit historyLoadingChanged();
}

void SnapshotHistory::loadHistory(std::function<void()> then) {
    setHistoryLoading(true);
    QPointer<SnapshotHistory> self(this);
    detachedPool().start([self, store = store_, then = std::move(then)] {
        auto loaded = std::make_shared<LoadedHistory>(readHistory(store));
        MainThread::post(self, [loaded, then](SnapshotHistory& history) {
            // A scan that finished first has installed a newer snapshot and read the history
            // again itself: what this task read is older and must not replace it.
            if (!history.snapshot_) {
                history.history_->assign(std::move(loaded->history));
                history.show(std::move(loaded->snapshot));
                history.setBaselineEntry(defaultBaseline(history.entries()));
                history.recompute();
                if (loaded->skipped >= 1 && history.snapshot_)
                    emit history.problem(tr("The latest scan couldn't be read, so an earlier one is shown."));
            }
            if (!history.historyLoaded_) {
                history.historyLoaded_ = true;
                emit history.historyLoadedChanged();
            }
            history.setHistoryLoading(false);
            if (then) then();
        });
    });
}

void SnapshotHistory::recompute() {
    if (!snapshot_) {
        lists_->clear();
        setBaselineFree(std::nullopt);
        setBaselineUnavailable(false);
        return;
    }
    // Captured here; the worker touches nothing else. The snapshot travels as a shared
    // pointer to an immutable tree, so this costs a reference count, not a copy.
    SnapshotRef snapshot = snapshot_;
    std::optional<SnapshotStore::Entry> entry = baselineEntry_;
    const int64_t revision = revision_;
    const std::string home = services_.homeFolder();
    QPointer<SnapshotHistory> self(this);

    // Decoding the baseline may take a while: off the pool quitting waits for.
    detachedPool().start([self, snapshot, entry, store = store_, revision, home,
                                          current = currentRevision_, baselines = baselines_] {
        auto result = std::make_shared<Recomputed>();
        result->lists = DerivedLists::compute(*snapshot, home);
        if (current->load() != revision) return;  // superseded: spare the baseline

        std::shared_ptr<const std::optional<Snapshot>> baseline;
        if (entry) baseline = baselines->get(store, *entry);  // the error itself is dropped
        const bool loaded = baseline && baseline->has_value();
        if (loaded) result->lists.growth = Changes::growth(**baseline, *snapshot, growthMinimum, growthLimit);
        result->baselineUnavailable = entry.has_value() && !loaded;
        if (loaded && (*baseline)->root.name == snapshot->root.name) result->baselineFree = (*baseline)->volumeFree;

        MainThread::post(self, [result, entry, revision](SnapshotHistory& history) {
            // The snapshot or the baseline changed meanwhile: a newer recompute is on its way.
            if (history.revision_ != revision || history.baselineEntry_ != entry) return;
            history.lists_->apply(std::move(result->lists));
            history.setBaselineUnavailable(result->baselineUnavailable);
            history.setBaselineFree(result->baselineFree);
        });
    });
}

void SnapshotHistory::applyEdit(const std::string& touching, const std::function<bool(Snapshot&)>& edit) {
    if (!snapshot_) return;
    auto copy = std::make_shared<Snapshot>(*snapshot_);
    if (!edit(*copy)) return;
    SnapshotRef edited = std::move(copy);
    publish(edited);
    emit this->edited(touching);
    const int64_t revision = revision_;

    // One save thread, fed in revision order; the writer also skips any save older than one
    // it already wrote for the same snapshot.
    QPointer<SnapshotHistory> self(this);
    saves_->start([self, writer = writer_, edited, revision] {
        StoreCalls::SaveOutcome outcome = StoreCalls::save(*writer, *edited, revision);
        if (!outcome.error) return;
        const QString text = tr("Couldn't save changes to the scan: %1").arg(QString::fromStdString(*outcome.error));
        MainThread::post(self, [text](SnapshotHistory& history) { emit history.problem(text); });
    });
    recompute();
}

Measurement SnapshotHistory::measureNow(const std::string& path, int64_t minimumNodeSize) {
    Measurement measurement;
    std::error_code error;
    measurement.exists = std::filesystem::exists(path, error);
    if (measurement.exists) measurement.result = scanFolder(path, minimumNodeSize);
    return measurement;
}

void SnapshotHistory::measure(const std::string& path, int64_t minimumNodeSize, QObject* context,
                              std::function<void(Measurement)> done) {
    QPointer<QObject> target(context);
    QThreadPool::globalInstance()->start([target, path, minimumNodeSize, done = std::move(done)] {
        auto measurement = std::make_shared<Measurement>(measureNow(path, minimumNodeSize));
        MainThread::post(target, [measurement, done](QObject&) { done(std::move(*measurement)); });
    });
}

void SnapshotHistory::remeasure(const std::string& path, bool assumeEmptied, bool addIfMissing,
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
