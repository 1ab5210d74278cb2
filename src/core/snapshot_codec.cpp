#include "core/snapshot_codec.h"

namespace marrowfen::SnapshotCodec {

std::string encode(const Snapshot&) { return {}; }
std::variant<Snapshot, DecodeError> decode(std::string_view) { return DecodeError{"not yet"}; }

}  // namespace marrowfen::SnapshotCodec
