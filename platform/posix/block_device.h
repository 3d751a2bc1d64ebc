#pragma once
// The size of a block device (a CD/DVD drive, a USB disk, a loop device),
// which stat reports as 0. Only Linux has the call for it here; elsewhere
// the size is unknown and the caller fails with ENOTSUP.

#include <cstdint>

namespace Platform {

bool blockDeviceSize(int descriptor, uint64_t& size);

} // namespace Platform
