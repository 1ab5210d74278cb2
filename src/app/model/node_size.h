#pragma once

#include <cstdint>

namespace marrowfen::NodeSize {

// The size under which a scan keeps no node of its own, in every scan and re-measure; the
// views tell it as the small-items figure ("No files over 20 MB.").
inline constexpr int64_t minimum = 20'000'000;

}  // namespace marrowfen::NodeSize
