#pragma once

#include <QColor>

#include <cstdint>

namespace quenby {

// The sRGB colour of a 0xRRGGBB value at full opacity; bits 24-31 are ignored.
inline QColor hexColor(uint32_t value) {
    return QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                           static_cast<int>(value & 0xFF));
}

// A colour with one value for the light and one for the dark appearance.
struct DynamicColor {
    uint32_t light = 0;
    uint32_t dark = 0;

    QColor resolve(bool isDark) const { return hexColor(isDark ? dark : light); }
};

}  // namespace quenby
