#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/model/core_dependencies.h"
#include "app/model/list_models.h"
#include "app/model/model_services.h"
#include "app/model/node_size.h"
#include "app/model/value_types.h"

class QThreadPool;

namespace marrowfen {

class DerivedLists;

// The shown snapshot is immutable once published: background work receives the pointer (a
// reference count, not a tree copy) and an edit copies the tree, changes the copy and
// publishes that.
using SnapshotRef = std::shared_ptr<const Snapshot>;

// What `measure` found at a path: whether anything exists there, and the walked tree when it
// is a folder that could be read.
struct Measurement {
    bool exists = false;
    std::optional<DiskScanner::Result> result;
};

// The decoded baseline, kept by its history entry and its file so that recomputes after
// edits and re-measures decode the baseline file once, not every time. Shared by the main
// thread and the recompute workers.
class BaselineCache {
public:
    // The entry's snapshot, decoded on the first call for that entry and kept while the entry
    // is asked for and its file is the one decoded; nothing when it cannot be read (then the
    // next call tries again). A file deleted since is unavailable, one replaced is decoded
    // again. Any thread; blocks while decoding.
    std::shared_ptr<const std::optional<Snapshot>> get(const SnapshotStore& store, const SnapshotStore::Entry& entry);
    // How many times a file was decoded.
    int decodes() const;

    // What tells one version of a file from another: a replacement is another inode, a
    // rewrite in place moves the change time.
    struct FileVersion {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, changed = 0, modified = 0;  // nanoseconds since 1970
        friend bool operator==(const FileVersion&, const FileVersion&) = default;
    };

private:
    mutable std::mutex lock_;
    std::optional<SnapshotStore::Entry> entry_;
    FileVersion version_;
    std::shared_ptr<const std::optional<Snapshot>> decoded_;
    int decodes_ = 0;
};

// The shown snapshot, the stored history, the baseline growth is measured against, the
// recomputation of every derived list and the edits that patch the shown snapshot and save
// it. Owned by AppModel; main thread only (the recompute, measure and save workers get values
// and hand their results back).
class SnapshotHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
    // The shown snapshot; all empty before the first scan.
    Q_PROPERTY(marrowfen::SnapshotSummary snapshot READ snapshot NOTIFY snapshotChanged)
    // The readable snapshots, newest first.
    Q_PROPERTY(marrowfen::HistoryList* history READ history CONSTANT)
    // The history row of the baseline entry, -1 for none (see chooseBaseline).
    Q_PROPERTY(int baselineIndex READ baselineIndex NOTIFY baselineEntryChanged)
    // Whether a baseline is chosen, and its scan's date (also for one no longer listed).
    Q_PROPERTY(bool hasBaseline READ hasBaseline NOTIFY baselineEntryChanged)
    Q_PROPERTY(QDateTime baselineDate READ baselineDate NOTIFY baselineEntryChanged)
    Q_PROPERTY(bool hasBaselineFree READ hasBaselineFree NOTIFY baselineFreeChanged)
    Q_PROPERTY(double baselineFree READ baselineFreeNumber NOTIFY baselineFreeChanged)
    Q_PROPERTY(bool baselineUnavailable READ baselineUnavailable NOTIFY baselineUnavailableChanged)
    Q_PROPERTY(bool historyLoaded READ historyLoaded NOTIFY historyLoadedChanged)
    // The stored history is being read (from loadHistory until it is shown).
    Q_PROPERTY(bool historyLoading READ historyLoading NOTIFY historyLoadingChanged)

public:
    static constexpr int64_t minNodeSize = NodeSize::minimum;

    // `services` outlives this; `lists` receives every recompute.
    SnapshotHistory(SnapshotStore store, const ModelServices& services, DerivedLists* lists,
                    QObject* parent = nullptr);
    ~SnapshotHistory() override;  // waits for queued saves

    const SnapshotStore& store() const { return store_; }
    const SnapshotRef& shown() const { return snapshot_; }
    bool hasSnapshot() const { return bool(snapshot_); }
    SnapshotSummary snapshot() const;
    HistoryList* history() const { return history_; }
    const std::vector<SnapshotStore::Entry>& entries() const { return history_->items(); }
    const std::optional<SnapshotStore::Entry>& baselineEntry() const { return baselineEntry_; }
    int baselineIndex() const;
    bool hasBaseline() const { return baselineEntry_.has_value(); }
    QDateTime baselineDate() const { return baselineEntry_ ? toDateTime(baselineEntry_->date) : QDateTime(); }
    bool hasBaselineFree() const { return baselineFree_.has_value(); }
    qint64 baselineFree() const { return baselineFree_.value_or(0); }
    double baselineFreeNumber() const { return double(baselineFree()); }
    bool baselineUnavailable() const { return baselineUnavailable_; }
    bool historyLoaded() const { return historyLoaded_; }
    bool historyLoading() const { return historyLoading_; }
    // Raised by every published snapshot and edit; results of an older revision are dropped.
    int64_t revision() const { return revision_; }
    // Baseline files decoded so far.
    int baselineDecodes() const { return baselines_->decodes(); }

    // Stores the baseline; growth follows at the next recompute.
    void setBaselineEntry(std::optional<SnapshotStore::Entry> entry);
    // The baseline picker: the history entry of `row` becomes the baseline (a row out of range
    // clears it), then everything is recomputed.
    Q_INVOKABLE void chooseBaseline(int row);

    // Of at least two entries, the one other than the newest nearest one day before it (the
    // newer on a tie); nothing with fewer.
    static std::optional<SnapshotStore::Entry> defaultBaseline(const std::vector<SnapshotStore::Entry>& history);

    // A home-relative path ("Downloads", no leading slash) as an absolute path in the shown
    // snapshot's namespace; the plain joined path when no snapshot is shown. Places below
    // ".local/share" and ".cache" follow XDG_DATA_HOME and XDG_CACHE_HOME inside the home.
    std::string homePath(const std::string& relative) const;

    // Shows a snapshot a scan just made: publishes it, reads the history again, keeps the
    // baseline while it is still listed (else takes the default) and recomputes.
    void installScan(Snapshot snapshot);
    // Shows `snapshot` (or none) as it stands, raising the revision; for start-up and tests.
    void show(std::optional<Snapshot> snapshot);
    // Loads the stored history off the main thread, on threads quitting does not wait for:
    // the newest readable snapshot is shown unless a scan has installed one meanwhile. Then
    // `then` runs on the main thread. `historyLoading` holds from the call until then.
    void loadHistory(std::function<void()> then);
    // Sets `historyLoading`; loadHistory's own, and for showing the state without a store.
    void setHistoryLoading(bool loading);

    // Derives every list from the shown snapshot off the main thread; returns at once. The
    // results apply only if the revision and the baseline entry are unchanged by then.
    // Without a snapshot every list is cleared at once.
    Q_INVOKABLE void recompute();
    // Copies the shown snapshot, lets `edit` change the copy and, when it returns true,
    // publishes the copy, raises the revision, saves it (in revision order) and recomputes.
    // Nothing happens when no snapshot is shown or `edit` returns false.
    void applyEdit(const std::string& touching, const std::function<bool(Snapshot&)>& edit);
    // Walks `path` on a worker thread and hands the outcome to `done` on the main thread,
    // dropped when `context` is gone by then. Call it on the main thread.
    static void measure(const std::string& path, int64_t minNodeSize, QObject* context,
                        std::function<void(Measurement)> done);
    // The same walk, blocking the calling thread.
    static Measurement measureNow(const std::string& path, int64_t minNodeSize);
    // Measures `path` again and patches the shown snapshot; `done` runs on the main thread
    // once the patch is applied (its save runs on after). Without `addIfMissing`, a path with
    // no node in the snapshot is not walked at all.
    void remeasure(const std::string& path, bool assumeEmptied, bool addIfMissing, std::function<void()> done = {});

signals:
    // Every publish notifies, also of an equal tree.
    void snapshotChanged();
    void baselineEntryChanged();
    void baselineFreeChanged();
    void baselineUnavailableChanged();
    void historyLoadedChanged();
    void historyLoadingChanged();
    // An edit touching `path` was published.
    void edited(const std::string& path);
    // A line for the result banner (a failed save, an unreadable newest scan).
    void problem(const QString& message);

private:
    void publish(SnapshotRef snapshot);
    void setBaselineFree(std::optional<int64_t> free);
    void setBaselineUnavailable(bool unavailable);

    const SnapshotStore store_;
    const ModelServices& services_;
    DerivedLists* lists_;
    std::shared_ptr<SnapshotWriter> writer_;
    HistoryList* history_;
    SnapshotRef snapshot_;
    std::optional<SnapshotStore::Entry> baselineEntry_;
    std::optional<int64_t> baselineFree_;
    bool baselineUnavailable_ = false;
    bool historyLoaded_ = false;
    bool historyLoading_ = false;
    int64_t revision_ = 0;
    // `revision_` as workers may read it: a recompute whose revision is no longer current
    // stops early, since its results would be dropped anyway.
    std::shared_ptr<std::atomic<int64_t>> currentRevision_ = std::make_shared<std::atomic<int64_t>>(0);
    std::shared_ptr<BaselineCache> baselines_ = std::make_shared<BaselineCache>();
    std::unique_ptr<QThreadPool> saves_;  // one thread: edited snapshots reach the writer in revision order
};

}  // namespace marrowfen
