#pragma once
// Volumes and physical disks opened as devices ("\\.\E:", "\\.\PhysicalDrive1"),
// for their geometry and their first bytes. Nothing here writes to a device.

#include "platform/key_policy.h"

#include <cstdint>
#include <string>

namespace Platform {

// The geometry the disk driver reports, in its own terms: the capacity it
// describes is whole cylinders of tracks of sectors.
struct DiskGeometry {
  int64_t cylinders;
  uint32_t mediaType;
  uint32_t tracksPerCylinder;
  uint32_t sectorsPerTrack;
  uint32_t bytesPerSector;
};

using DeviceHandle = intptr_t;
constexpr DeviceHandle invalidDeviceHandle = -1;

class RawDevices {
public:
  virtual ~RawDevices() = default;

  // Opens an existing device to read it (nothing here writes to a device),
  // shared with other readers and writers; invalidDeviceHandle when it
  // cannot be opened.
  virtual DeviceHandle open(const char* devicePath) = 0;
  virtual void close(DeviceHandle device) = 0;
  // The geometry of a physical disk; false when the disk does not say.
  virtual bool readGeometry(DeviceHandle disk, DiskGeometry& geometry) = 0;
  // Whether the physical disk reports removable media and whether it holds
  // anything of the running system; false when the system does not say,
  // and `traits` is then left as it was.
  virtual bool readKeyTraits(DeviceHandle disk, KeyDiskTraits& traits) = 0;
  // Reads `size` bytes at the handle's position and moves it on; false when
  // they cannot all be read.
  virtual bool read(DeviceHandle device, void* buffer, uint32_t size) = 0;
  // Before files are written to the key of `letter` without a format (an
  // image added to a key made for several): where the system keeps a record
  // of what the key was when it was listed, that its device is still that
  // key and one the program may write to. False, with the reason, when it
  // must not be written. Where there is no such record (Windows, whose disk
  // traits each open reads anew), there is nothing more to hold it to.
  virtual bool stillTheListedKey(char letter, std::string& why) {
    (void)letter;
    (void)why;
    return true;
  }
};

// The system's devices.
RawDevices& systemRawDevices();

} // namespace Platform
