#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/snapshot.h"

namespace marrowfen::SnapshotCodec {

// Compact JSON with keys in the fixed order. Names that are not valid UTF-8 never reach a
// snapshot (the scanner folds them into their parent), but encoding never fails on them.
std::string encode(const Snapshot& snapshot);

// Strict: any missing required key, wrong JSON type, fraction where an integer belongs, key
// given twice in one object, node name that is not a plain file name (a root that is not a
// plain absolute path) fails the whole document with one line of text; no partial snapshot
// is produced.
struct DecodeError {
    std::string message;
};
std::variant<Snapshot, DecodeError> decode(std::string_view json);

}  // namespace marrowfen::SnapshotCodec
