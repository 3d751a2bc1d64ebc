#pragma once
#include <cstdint>

namespace Common {

// The default entry of an El Torito boot catalog.
struct BootEntry {
  bool bootable = false;
  uint8_t mediaType = 0;
  uint16_t loadSegment = 0;
  uint8_t systemType = 0;
  uint16_t sectorCount = 0;
  uint32_t loadRba = 0;
};

} // namespace Common
