#pragma once

#include <cstdint>
#include <limits>

namespace marrowfen::detail {

// Byte sums and differences that clamp instead of overflowing: sizes come from files we
// did not write ourselves, and a wrapped total would be a plainly wrong figure.
inline int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t out;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

inline int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t out;
    if (__builtin_sub_overflow(a, b, &out))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return out;
}

}  // namespace marrowfen::detail
