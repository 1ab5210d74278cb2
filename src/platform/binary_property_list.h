#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace marrowfen::Platform::BinaryPropertyList {

// True when `data` starts with the binary list's magic ("bplist00").
bool looksBinary(std::span<const uint8_t> data);

// A full structural check of a binary list, made before the data reaches libplist, which
// asserts (ends the process) on some damaged input and expands shared objects without limit.
// True only when the trailer and offset table are in bounds, every object reachable from the
// top is of a known type and lies inside the object area, strings hold no NUL and UTF-16 text
// is well formed, dictionary keys are strings, no object contains itself, nesting stays
// within `maxDepth` and the tree, with shared objects counted each time they are used, has
// at most `maxNodes` values.
bool isWellFormed(std::span<const uint8_t> data, int maxDepth = 256, uint64_t maxNodes = 1'000'000);

}  // namespace marrowfen::Platform::BinaryPropertyList
