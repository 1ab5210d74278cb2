#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/snapshot.h"

namespace marrowfen {

// One entry of the "What grew" list, identified by its path.
struct Growth {
    std::string path;   // full path as formed in the current snapshot (Paths::join rule)
    int64_t delta = 0;  // size now minus size in the baseline (whole size when the baseline lacks it)
    int64_t size = 0;   // size in the current snapshot
    bool isDirectory = false;
    bool isNew = false;  // the baseline has no node at this path

    const std::string& id() const { return path; }

    friend bool operator==(const Growth&, const Growth&) = default;
};

namespace Changes {

// The places that grew from `from` (the baseline) to `to`, largest delta first, at most `limit`
// entries (a negative limit counts as 0). A folder gives way to its children when one child
// accounts for at least 60 % of its growth; only children that grew by `minimum` are then
// visited. Empty when nothing grew by `minimum` or when the two roots differ. Pure: any thread.
std::vector<Growth> growth(const Snapshot& from, const Snapshot& to, int64_t minimum, int limit);

}  // namespace Changes
}  // namespace marrowfen
