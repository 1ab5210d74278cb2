#pragma once

namespace marrowfen::UsageBar {

// The width of a usage bar's filled capsule for an offered `width` and the bar's `height`:
// the fraction clamped to 0...1 (below 0 and not-a-number count as 0) times the width, but
// never narrower than the bar is high, so an empty share still shows as a round dot (which
// overhangs a track narrower than its height).
double fillWidth(double fraction, double width, double height);

}  // namespace marrowfen::UsageBar
