#pragma once
// Where a FAT32 file system puts its parts on a volume of a given size: the
// cluster size the FAT32 standard's table gives for that size, the
// reserved sectors, the size of each FAT and the data area, which starts on
// a cluster boundary of the volume.

#include <cstdint>

namespace Common {

struct Fat32Layout {
  // Two copies of the FAT, as every FAT32 volume carries: a sector of one
  // that cannot be read leaves the other.
  static constexpr uint32_t fatCount = 2;

  uint32_t bytesPerSector = 512;
  uint32_t sectorsPerCluster = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatSectors = 0; // each FAT's
  // The sectors the file system spans: the volume's, at most what its
  // 32-bit count can say.
  uint32_t totalSectors = 0;
  uint32_t clusters = 0;

  uint32_t fatStartSector(uint32_t copy) const { return reservedSectors + copy * fatSectors; }
  uint32_t dataStartSector() const { return fatStartSector(fatCount); }
  uint32_t clusterBytes() const { return sectorsPerCluster * bytesPerSector; }
};

// The FAT32 standard's cluster size for a FAT32 volume of `bytes`; 0 below
// the smallest volume it gives one for.
uint32_t fat32ClusterBytes(uint64_t bytes);

// False for a volume too small for FAT32 (fewer than 65525 clusters) or with
// a sector size FAT cannot describe.
bool fat32LayoutFor(uint64_t sectors, uint32_t bytesPerSector, Fat32Layout& layout);

} // namespace Common
