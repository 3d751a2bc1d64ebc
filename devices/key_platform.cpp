#include "devices/key_platform.h"

#include "devices/large_volume_format.h"

#include <chrono>

namespace Devices {

namespace {

// A volume's serial number only tells volumes apart: the time of the format
// does, as it does for the system's own.
uint32_t serialOfNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const uint64_t ticks = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

} // namespace

KeyPlatform systemKeyPlatform() {
  static LargeVolumeFormatService format(Platform::systemFormatService(), serialOfNow);
  return KeyPlatform{Platform::systemDiskEnumerationList(), Platform::systemObjectNamespace(),
                     Platform::systemRawDevices(),          format,
                     Platform::systemProgramRunner(),       systemKeyFiles()};
}

} // namespace Devices
