#include "common/fat/fat32_layout.h"

#include <algorithm>

namespace Common {

namespace {

constexpr uint64_t sector512 = 512;
constexpr uint32_t minimumReserved = 32;
constexpr uint32_t fatCount = Fat32Layout::fatCount;
// Fewer clusters than this make a FAT16 by the count every driver uses.
constexpr uint32_t fewestClusters = 65525;
// FAT32 entries have 28 bits; the top values are reserved.
constexpr uint32_t mostClusters = 0x0FFFFFF5;

} // namespace

uint32_t fat32ClusterBytes(uint64_t bytes) {
  // The table is in 512-byte sectors: up to this many sectors, this many
  // sectors a cluster.
  static const struct {
    uint64_t sectors;
    uint32_t sectorsPerCluster;
  } table[] = {{66600, 0}, {532480, 1}, {16777216, 8}, {33554432, 16}, {67108864, 32}};
  const uint64_t sectors = bytes / sector512;
  for (const auto& row : table)
    if (sectors <= row.sectors)
      return static_cast<uint32_t>(row.sectorsPerCluster * sector512);
  return static_cast<uint32_t>(64 * sector512);
}

bool fat32LayoutFor(uint64_t sectors, uint32_t bytesPerSector, Fat32Layout& layout) {
  if (bytesPerSector < 512 || bytesPerSector > 4096 || (bytesPerSector & (bytesPerSector - 1)))
    return false;
  const uint32_t total = static_cast<uint32_t>(std::min<uint64_t>(sectors, 0xFFFFFFFFu));
  const uint32_t clusterBytes = fat32ClusterBytes(uint64_t(total) * bytesPerSector);
  if (clusterBytes == 0)
    return false;
  const uint32_t perCluster = std::max<uint32_t>(1, clusterBytes / bytesPerSector);
  // The FAT32 standard's FAT size: enough entries for every cluster the rest
  // of the volume could hold, never too few, a few too many at most.
  const uint64_t entriesPerSector = bytesPerSector / 4;
  const uint64_t spread = entriesPerSector * perCluster + fatCount / 2;
  const uint64_t rest = total - minimumReserved;
  const uint64_t fatSectors = (rest + spread - 1) / spread;
  // The reserved area grows so that the data area starts on a cluster
  // boundary: a cluster then never straddles the medium's erase blocks or
  // pages when the volume itself is aligned.
  const uint64_t data = minimumReserved + fatCount * fatSectors;
  const uint64_t alignedData = (data + perCluster - 1) / perCluster * perCluster;
  if (alignedData >= total)
    return false;
  const uint64_t clusters = (total - alignedData) / perCluster;
  if (clusters < fewestClusters || clusters > mostClusters || (clusters + 2) > fatSectors * entriesPerSector)
    return false;
  layout.bytesPerSector = bytesPerSector;
  layout.sectorsPerCluster = perCluster;
  layout.reservedSectors = static_cast<uint32_t>(alignedData - fatCount * fatSectors);
  layout.fatSectors = static_cast<uint32_t>(fatSectors);
  layout.totalSectors = total;
  layout.clusters = static_cast<uint32_t>(clusters);
  return true;
}

} // namespace Common
