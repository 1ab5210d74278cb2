#pragma once

#include <array>

namespace marrowfen {

// A rectangle by its top-left corner and size, in whatever unit the caller draws in.
struct LogoRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const LogoRect&, const LogoRect&) = default;
};

// The logo: a thin bar across the top (the ceiling) and three upright bars of different
// heights standing on one baseline below it. Each shape is a capsule.
struct LogoPart {
    LogoRect rect;
    bool isCeiling = false;  // drawn in the second colour by the coloured logo

    // Half the smaller side, so both ends are fully round.
    double cornerRadius() const;

    friend bool operator==(const LogoPart&, const LogoPart&) = default;
};

namespace LogoGeometry {

// The four parts in the unit square (origin top left, y down), in drawing order: the ceiling,
// then the left, middle and right bars.
const std::array<LogoPart, 4>& parts();

// The unit parts placed into `in`, stretched independently in x and y. With `flipY` the
// parts are mirrored top to bottom first, for a drawing surface whose y grows upwards.
std::array<LogoPart, 4> parts(const LogoRect& in, bool flipY);

}  // namespace LogoGeometry
}  // namespace marrowfen
