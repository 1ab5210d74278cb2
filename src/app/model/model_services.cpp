/*
 * Connects the model to the platform: preferences, developer tools and volume figures are wired as
 * callbacks, so they are made or read when called rather than here. The other functions turn the
 * core's variant results into optionals and a plain outcome.
 */
#include "app/model/model_services.h"

#include "platform/change_journal.h"
#include "platform/home_locations.h"

namespace marrowfen {

ModelServices ModelServices::standard() {
    ModelServices services;
    services.clock = Clock::system();
    services.readVolume = [](const std::string& path) -> std::optional<VolumeStatus> {
        return VolumeStatus::current(path);
    };
    services.homeFolder = [] { return Platform::homeFolder(); };
    services.makePreferences = [] { return std::make_unique<Preferences>(); };
    services.makeDeveloperTools = [] { return std::make_unique<DeveloperTools>(); };
    services.toolRunner = ToolRunner::shell();
    // The process-wide journal lives as long as the program; the pointer does not own it.
    services.changeHistory = std::shared_ptr<ChangeHistory>(&ChangeJournal::shared(), [](ChangeHistory*) {});
    // Acts on the same journal that changeHistory points to, so scans reading the history see the
    // new root.
    services.followScanRoot = [](const std::string& root) { ChangeJournal::shared().retarget(root); };
    return services;
}

namespace StoreCalls {

std::optional<Snapshot> load(const SnapshotStore& store, const SnapshotStore::Entry& entry) {
    auto loaded = store.load(entry);
    // Moved out of the local variant to avoid a copy; a load error is dropped here.
    if (auto* snapshot = std::get_if<Snapshot>(&loaded)) return std::move(*snapshot);
    return std::nullopt;
}

SaveOutcome save(SnapshotWriter& writer, const Snapshot& snapshot, int64_t revision) {
    auto saved = writer.save(snapshot, revision);
    // A failed save also has written as false, so callers must check error to tell it from a
    // skipped revision.
    if (auto* error = std::get_if<SnapshotStore::Error>(&saved)) return {false, error->message};
    return {std::get<bool>(saved), std::nullopt};
}

}  // namespace StoreCalls

std::optional<DiskScanner::Result> scanFolder(const std::string& path, int64_t minNodeSize) {
    DiskScanner::Options options;
    options.minNodeSize = minNodeSize;
    options.throttleIO = false;
    return DiskScanner::scan(path, options);
}

}  // namespace marrowfen
