#include "platform/raw_devices.h"

#include <cerrno>

namespace Platform {

namespace {

// No device is opened here yet: every open fails, so a key has no handles
// and its size is 0.
class AbsentRawDevices : public RawDevices {
public:
  DeviceHandle open(const char*) override {
    errno = ENOSYS;
    return invalidDeviceHandle;
  }
  void close(DeviceHandle) override {}
  bool readGeometry(DeviceHandle, DiskGeometry&) override { return false; }
  bool read(DeviceHandle, void*, uint32_t) override { return false; }
};

} // namespace

RawDevices& systemRawDevices() {
  static AbsentRawDevices devices;
  return devices;
}

} // namespace Platform
