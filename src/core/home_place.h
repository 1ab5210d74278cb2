#pragma once

#include <string>
#include <string_view>

#include "core/paths.h"
#include "core/snapshot.h"
#include "platform/home_locations.h"

namespace marrowfen::detail {

// A home-relative place of the catalogues ("Library/Caches/pip") as a path in the snapshot's
// own form: mapped through the platform's one location table, joined to `home`, resolved.
inline std::string homePlace(const Snapshot& in, std::string_view home, std::string_view relative) {
    return in.resolve(Paths::join(home, Platform::mapHomeRelative(relative, home)));
}

}  // namespace marrowfen::detail
