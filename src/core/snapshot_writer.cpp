#include "core/snapshot_writer.h"

namespace marrowfen {

std::variant<bool, SnapshotStore::Error> SnapshotWriter::save(const Snapshot&, int64_t) { return false; }

}  // namespace marrowfen
