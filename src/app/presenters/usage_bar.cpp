/*
 * Works out a bar's fill width; not-a-number is caught first because std::clamp would let it
 * through.
 */
#include "app/presenters/usage_bar.h"

#include <algorithm>
#include <cmath>

namespace marrowfen::UsageBar {

double fillWidth(double fraction, double width, double height) {
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return std::max(height, width * clamped);
}

}  // namespace marrowfen::UsageBar
