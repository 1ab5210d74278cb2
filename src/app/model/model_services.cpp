#include "app/model/model_services.h"

#include "platform/home_locations.h"

namespace marrowfen {

ModelServices ModelServices::standard() {
    ModelServices services;
    services.clock = Clock::system();
    services.readVolume = [](const std::string& path) -> std::optional<VolumeStatus> {
#if MARROWFEN_HAVE_VOLUME_STATUS
        return VolumeStatus::current(path);
#else
        (void)path;
        return std::nullopt;
#endif
    };
    // Linux has no privacy gate for protected folders.
    services.hasFullDiskAccess = [] { return true; };
    services.homeFolder = [] { return Platform::homeFolder(); };
    services.makePreferences = [] { return std::make_unique<Preferences>(); };
    services.makeDeveloperTools = [] { return std::make_unique<DeveloperTools>(); };
    return services;
}

namespace StoreCalls {

std::optional<Snapshot> load(const SnapshotStore& store, const SnapshotStore::Entry& entry) {
#if MARROWFEN_HAVE_SNAPSHOT_STORE
    auto loaded = store.load(entry);
    if (!loaded) return std::nullopt;
    return std::move(*loaded);
#else
    (void)store;
    (void)entry;
    return std::nullopt;
#endif
}

SaveOutcome save(SnapshotWriter& writer, const Snapshot& snapshot, int64_t revision) {
#if MARROWFEN_HAVE_SNAPSHOT_STORE
    auto saved = writer.save(snapshot, revision);
    if (!saved) return {false, saved.error()};
    return {*saved, std::nullopt};
#else
    (void)writer;
    (void)snapshot;
    (void)revision;
    return {false, std::string("the snapshot store is not available")};
#endif
}

}  // namespace StoreCalls

std::optional<DiskScanner::Result> scanFolder(const std::string& path, int64_t minNodeSize) {
#if MARROWFEN_HAVE_DISK_SCANNER
    return DiskScanner::scan(path, minNodeSize, {}, {}, false);
#else
    (void)path;
    (void)minNodeSize;
    return std::nullopt;
#endif
}

}  // namespace marrowfen
