#pragma once

#include <compare>
#include <optional>

namespace marrowfen {

// The free-space level. Ordered by raw value: ok < low < critical.
enum class SpaceLevel : int { ok = 0, low = 1, critical = 2 };

// The level with this raw value; nothing outside 0...2.
constexpr std::optional<SpaceLevel> spaceLevel(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<SpaceLevel>(raw);
}

}  // namespace marrowfen
