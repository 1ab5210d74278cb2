#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/clock.h"
#include "app/model/core_dependencies.h"
#include "app/model/scan_job.h"
#include "app/model/tool_runner.h"

namespace marrowfen {

class ChangeHistory;
class Notifier;

// Everything AppModel reaches outside itself, so tests can swap in fakes. standard() wires
// the real system, including the process-wide change journal, so tests build theirs from
// nothing instead (tests/model/model_harness.h); the program adds the notifier its shell makes.
struct ModelServices {
    std::shared_ptr<Clock> clock;
    // The start-up volume's figures for a path, or nothing when it cannot be read.
    std::function<std::optional<VolumeStatus>(const std::string& path)> readVolume;
    // The user's home folder, read afresh on every call.
    std::function<std::string()> homeFolder;
    std::function<std::unique_ptr<Preferences>()> makePreferences;
    std::function<std::unique_ptr<DeveloperTools>()> makeDeveloperTools;
    // How clean-up works run outside tools.
    std::shared_ptr<ToolRunner> toolRunner;
    // Where notifications go, provided by the shell; null (as standard() leaves it) when the
    // program has no identity to post under, and then nothing is posted or asked.
    std::shared_ptr<Notifier> notifier;
    // How a file name, path or volume name shows in the notifications' texts (the program makes
    // its control characters visible); as it stands when empty.
    std::function<QString(const QString&)> shownName;
    // The replayable change history incremental scans read; null: every scan reads everything.
    std::shared_ptr<ChangeHistory> changeHistory;
    // Points the change history at the folder scans now walk (may be called often). Optional.
    std::function<void(const std::string& root)> followScanRoot;
    // Starts a scan on a thread of its own; ScanJob::start when empty. Tests hold scans here.
    std::function<void(ScanJob job, std::function<void(const DiskScanner::Progress&)> progress,
                       std::function<void(ScanOutcome)> finished)>
        startScan;

    static ModelServices standard();
};

// The store and writer calls the model makes, in the one form the model uses.
namespace StoreCalls {
// The decoded snapshot, or nothing when the file cannot be read or decoded.
std::optional<Snapshot> load(const SnapshotStore& store, const SnapshotStore::Entry& entry);
// Whether the writer wrote (false: a same-or-newer revision was already saved), or the error
// text of a failed save. Blocking; call off the main thread.
struct SaveOutcome {
    bool written = false;
    std::optional<std::string> error;
};
SaveOutcome save(SnapshotWriter& writer, const Snapshot& snapshot, int64_t revision);
}  // namespace StoreCalls

// One folder walked again without throttling, as the single-folder measure does it. Nothing
// when the path cannot be opened as a folder. Blocking; any thread.
std::optional<DiskScanner::Result> scanFolder(const std::string& path, int64_t minNodeSize);

}  // namespace marrowfen
