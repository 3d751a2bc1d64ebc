#pragma once
// What a physical disk tells of itself beyond its geometry: the storage
// device descriptor's removable-media flag, and whether the volume of the
// running Windows lies on it.

#include "platform/key_policy.h"

#include <windows.h>

namespace Platform {

// False when the disk does not say.
bool readDiskKeyTraits(HANDLE disk, KeyDiskTraits& traits);

} // namespace Platform
