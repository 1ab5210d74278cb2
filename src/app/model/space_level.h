#pragma once

#include <QObject>

namespace marrowfen {

namespace SpaceLevelEnum {
Q_NAMESPACE

// The free-space level. Ordered by raw value: ok < low < critical.
enum class SpaceLevel : int { ok = 0, low = 1, critical = 2 };
Q_ENUM_NS(SpaceLevel)

}  // namespace SpaceLevelEnum

using SpaceLevelEnum::SpaceLevel;

}  // namespace marrowfen
