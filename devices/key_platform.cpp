#include "devices/key_platform.h"

namespace Devices {

KeyPlatform systemKeyPlatform() {
  return KeyPlatform{Platform::systemDiskEnumerationList(), Platform::systemObjectNamespace(),
                     Platform::systemRawDevices(),          Platform::systemFormatService(),
                     Platform::systemProgramRunner(),       systemKeyFiles()};
}

} // namespace Devices
