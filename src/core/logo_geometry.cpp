#include "core/logo_geometry.h"

#include <algorithm>

namespace marrowfen {

double LogoPart::cornerRadius() const { return std::min(rect.width, rect.height) / 2; }

namespace LogoGeometry {

const std::array<LogoPart, 4>& parts() {
    // Margins of 0.115 left and right and 0.08 top and bottom; bars 0.17 wide with gaps of
    // 0.13, all ending at y = 0.92.
    static constexpr std::array<LogoPart, 4> unit{{
        {{0.115, 0.08, 0.77, 0.10}, true},
        {{0.115, 0.54, 0.17, 0.38}, false},
        {{0.415, 0.34, 0.17, 0.58}, false},
        {{0.715, 0.46, 0.17, 0.46}, false},
    }};
    return unit;
}

std::array<LogoPart, 4> parts(const LogoRect& in, bool flipY) {
    std::array<LogoPart, 4> placed = parts();
    for (LogoPart& part : placed) {
        LogoRect& r = part.rect;
        const double y = flipY ? 1 - (r.y + r.height) : r.y;
        r = {in.x + r.x * in.width, in.y + y * in.height, r.width * in.width, r.height * in.height};
    }
    return placed;
}

}  // namespace LogoGeometry
}  // namespace marrowfen
