#include "core/snapshot_store.h"

#include "platform/home_locations.h"

namespace marrowfen {

SnapshotStore SnapshotStore::standard() {
    return SnapshotStore(Platform::dataHome(Platform::homeFolder()) + "/Marrowfen/Snapshots");
}

std::vector<SnapshotStore::Entry> SnapshotStore::entries() const { return {}; }
std::variant<Snapshot, SnapshotStore::Error> SnapshotStore::load(const Entry&) const { return Error{"not yet"}; }
std::variant<SnapshotStore::Entry, SnapshotStore::Error> SnapshotStore::save(const Snapshot&) const { return Error{"not yet"}; }
void SnapshotStore::prune(int, Date, const Calendar&) const {}
std::string SnapshotStore::fileName(Date) { return {}; }

}  // namespace marrowfen
