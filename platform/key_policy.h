#pragma once
// Which disks are keys. The wizard's lists and the door's write guard both
// ask this one rule, so a change of the sizes is one edit here.

#include <cstdint>

namespace Platform {

// A disk is offered as a key, and ever written, only when its size in MB
// (2^20 bytes, counted in the whole cylinders of its geometry) is in this
// range.
constexpr uint64_t smallestKeyMB = 401;
constexpr uint64_t largestKeyMB = 32999;

constexpr bool isKeySizeMB(uint64_t megabytes) { return megabytes >= smallestKeyMB && megabytes <= largestKeyMB; }

} // namespace Platform
