#pragma once
// The geometry Windows reports for a USB disk, made from its size: the
// device's logical sector size, 63 sectors per track, 255 tracks per
// cylinder, and as many whole cylinders as fit. A key's size in MB is the
// capacity of those whole cylinders, on every system.

#include "platform/raw_devices.h"

#include <cstdint>

namespace Platform {

// The media types Windows names for such disks.
constexpr uint32_t removableMedia = 11;
constexpr uint32_t fixedMedia = 12;

DiskGeometry usbDiskGeometry(uint64_t bytes, uint32_t sectorSize, uint32_t mediaType);

// The capacity of the geometry's whole cylinders in MB (2^20 bytes).
uint64_t geometryMegabytes(const DiskGeometry& geometry);

} // namespace Platform
