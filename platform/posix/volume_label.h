#pragma once
// The label a volume carries, read from the device without mounting it: the
// label in a FAT boot sector, or the volume identifier of an ISO 9660 disc.

#include <string>

namespace Platform {

// False when the device cannot be read or holds neither; the label may be
// empty (FAT's "NO NAME" is no label).
bool readVolumeLabel(const std::string& node, std::string& label);

} // namespace Platform
