/*
 * Turns a byte count into disk geometry and that geometry back into megabytes, losing the partial
 * cylinder at the end.
 */
#include "platform/posix/usb_geometry.h"

namespace Platform {

namespace {

constexpr uint32_t sectorsPerTrack = 63;
constexpr uint32_t tracksPerCylinder = 255;

} // namespace

DiskGeometry usbDiskGeometry(uint64_t bytes, uint32_t sectorSize, uint32_t mediaType) {
  DiskGeometry geometry{};
  geometry.mediaType = mediaType;
  geometry.tracksPerCylinder = tracksPerCylinder;
  geometry.sectorsPerTrack = sectorsPerTrack;
  geometry.bytesPerSector = sectorSize;
  // Widened before multiplying, so the product is 64-bit. With 512-byte sectors it is 8225280, so
  // 8000000000 bytes give 972 cylinders, and geometryMegabytes then gives 7624.
  uint64_t cylinderBytes = uint64_t(tracksPerCylinder) * sectorsPerTrack * sectorSize;
  // A zero sector size gives zero cylinders instead of a division by zero.
  geometry.cylinders = cylinderBytes ? static_cast<int64_t>(bytes / cylinderBytes) : 0;
  return geometry;
}

uint64_t geometryMegabytes(const DiskGeometry& geometry) {
  uint64_t cylinderBytes = uint64_t(geometry.tracksPerCylinder) * geometry.sectorsPerTrack * geometry.bytesPerSector;
  return (static_cast<uint64_t>(geometry.cylinders) * cylinderBytes) >> 20;
}

} // namespace Platform
