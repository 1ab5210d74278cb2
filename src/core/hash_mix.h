#pragma once

#include <cstddef>
#include <functional>

namespace marrowfen::detail {

// Boost-style hash combining for the value records' std::hash specialisations.
template <typename T>
inline void hashMix(size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace marrowfen::detail
