#pragma once

#include <QObject>

#include <compare>
#include <optional>

namespace marrowfen {

namespace SpaceLevelEnum {
Q_NAMESPACE

// The free-space level. Ordered by raw value: ok < low < critical.
enum class SpaceLevel : int { ok = 0, low = 1, critical = 2 };
Q_ENUM_NS(SpaceLevel)

}  // namespace SpaceLevelEnum

using SpaceLevelEnum::SpaceLevel;

// The level with this raw value; nothing outside 0...2.
constexpr std::optional<SpaceLevel> spaceLevel(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<SpaceLevel>(raw);
}

}  // namespace marrowfen
