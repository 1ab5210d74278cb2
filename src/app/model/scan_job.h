#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/cancel_flag.h"
#include "app/model/clock.h"
#include "app/model/node_size.h"
#include "core/disk_scanner.h"
#include "core/snapshot.h"
#include "core/snapshot_store.h"
#include "core/volume_status.h"

namespace marrowfen {

class ChangeHistory;

// What one scan produced: a snapshot (saved, unless `failure` says otherwise), a failure text
// for the user, both, or neither (cancelled).
struct ScanOutcome {
    std::optional<Snapshot> snapshot;
    std::optional<QString> failure;
};

// Lets progress through at most about twice a second: the first report, then only one more
// than `spacing` after the last one let through. Used on one thread only.
class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit ProgressThrottle(Clock::duration spacing = std::chrono::milliseconds(500)) : spacing_(spacing) {}
    bool admit(Clock::time_point now) {
        if (last_ && now - *last_ <= spacing_) return false;
        last_ = now;
        return true;
    }

private:
    Clock::duration spacing_;
    std::optional<Clock::time_point> last_;
};

// Everything one scan thread needs, captured on the main thread when the scan starts. The
// thread touches nothing else: the model is reached only through the callbacks of start().
struct ScanJob {
    static constexpr double fullScanInterval = 259'200;  // an incremental scan needs a full one this recent
    static constexpr double changeLogTimeout = 60;
    static constexpr int retainedDays = 14;

    std::shared_ptr<const Snapshot> seed;         // may seed an incremental scan; null for a full scan
    std::string root;
    int64_t minNodeSize = NodeSize::minimum;
    CancelFlagRef flag;
    SnapshotStore store{std::string()};
    std::shared_ptr<ChangeHistory> history;       // null: no change history, every folder is read
    std::shared_ptr<Clock> clock;                 // its now() is read on the scan thread
    std::string home;                             // how the root is shown in a failure text; the
                                                  // mounts on the way to it are walked too
    std::function<std::optional<VolumeStatus>(const std::string&)> readVolume;
    std::function<void()> beforeSave;             // tests: runs on the scan thread just before saving

    // The scan itself, on the calling thread: change-log replay, walk with idle I/O, volume
    // reading, save and prune. `report` gets the throttled progress on this thread.
    ScanOutcome run(const std::function<void(const DiskScanner::Progress&)>& report) const;

    // Runs the job on a detached thread named "Marrowfen scan" at idle CPU priority. Both
    // callbacks are called on that thread; `finished` exactly once, last.
    static void start(ScanJob job, std::function<void(const DiskScanner::Progress&)> progress,
                      std::function<void(ScanOutcome)> finished);

    // Waits for a save under way: once this returns, no cancelled scan reaches the disk.
    static void waitForSave();
};

}  // namespace marrowfen
