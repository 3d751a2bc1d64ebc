/*
 * Opens devices by path and reads their geometry, key traits and data through system handles
 * carried as DeviceHandle values. The object keeps no state, so the caller holds the handle from
 * open and hands it back to close. An invalid handle is harmless: close ignores it, and the others
 * return false before asking the system.
 */
#include "platform/raw_devices.h"

#include "platform/win32/key_traits.h"

#include <windows.h>
#include <winioctl.h>

#include "platform/win32/utf16.h"

namespace Platform {

namespace {

HANDLE handleOf(DeviceHandle device) { return reinterpret_cast<HANDLE>(device); }

class WindowsRawDevices : public RawDevices {
public:
  DeviceHandle open(const char* devicePath) override {
    // Sharing both ways is needed because a mounted volume is usually in use by others already.
    HANDLE device = CreateFileW(toWide(devicePath).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    return device == INVALID_HANDLE_VALUE ? invalidDeviceHandle : reinterpret_cast<DeviceHandle>(device);
  }

  void close(DeviceHandle device) override {
    if (device != invalidDeviceHandle)
      CloseHandle(handleOf(device));
  }

  bool readGeometry(DeviceHandle disk, DiskGeometry& geometry) override {
    DISK_GEOMETRY reported;
    DWORD returned = 0;
    if (disk == invalidDeviceHandle || !DeviceIoControl(handleOf(disk), IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0,
                                                        &reported, sizeof reported, &returned, nullptr))
      return false;
    geometry.cylinders = reported.Cylinders.QuadPart;
    geometry.mediaType = static_cast<uint32_t>(reported.MediaType);
    geometry.tracksPerCylinder = reported.TracksPerCylinder;
    geometry.sectorsPerTrack = reported.SectorsPerTrack;
    geometry.bytesPerSector = reported.BytesPerSector;
    return true;
  }

  bool readKeyTraits(DeviceHandle disk, KeyDiskTraits& traits) override {
    return disk != invalidDeviceHandle && readDiskKeyTraits(handleOf(disk), traits);
  }

  // Reads on from the handle's current position. Fewer bytes than asked count as failure, and
  // disks accept only whole sectors.
  bool read(DeviceHandle device, void* buffer, uint32_t size) override {
    DWORD got = 0;
    return device != invalidDeviceHandle && ReadFile(handleOf(device), buffer, size, &got, nullptr) && got == size;
  }
};

} // namespace

RawDevices& systemRawDevices() {
  static WindowsRawDevices devices;
  return devices;
}

} // namespace Platform
