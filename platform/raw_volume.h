#pragma once
// A volume opened to be written whole, sector by sector: what a formatter of
// our own needs where the system's format service refuses. On Windows the
// volume of a drive root ("E:\"), locked and dismounted while it is open, or
// an image file; elsewhere image files only, since a key's volume there is
// formatted by the system's tool behind the key's write checks.

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

struct RawVolumeExtent {
  uint64_t sectors = 0;
  uint32_t sectorSize = 512;
  // Sectors before the volume on its disk; 0 for an image file.
  uint64_t hiddenSectors = 0;
};

class RawVolume {
public:
  virtual ~RawVolume() = default;
  virtual RawVolumeExtent extent() const = 0;
  // Writes whole sectors from `sector` on; false when not all were written.
  virtual bool write(uint64_t sector, const void* data, uint32_t bytes) = 0;
  // Everything written reaches the medium; false when it did not.
  virtual bool flush() = 0;
};

// Null, with the system's error kept, when the volume cannot be opened for
// writing or is not one this door writes.
std::unique_ptr<RawVolume> openRawVolume(const std::string& path);

} // namespace Platform
