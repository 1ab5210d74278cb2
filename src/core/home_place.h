#pragma once

#include <string>
#include <string_view>

#include "core/paths.h"
#include "core/snapshot.h"
#include "platform/home_locations.h"

namespace marrowfen::detail {

// A home-relative place of the catalogues (".cache/pip") as a path in the snapshot: where this
// user keeps it (XDG_DATA_HOME, XDG_CACHE_HOME), joined to `home`.
inline std::string homePlace(const Snapshot& in, std::string_view home, std::string_view relative) {
    return in.resolve(Paths::join(home, Platform::xdgPlace(relative, home)));
}

}  // namespace marrowfen::detail
