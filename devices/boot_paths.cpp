/*
 * Makes one object per boot path for a key, pushed in the order the header promises its callers.
 */
#include "devices/bios_boot_path.h"
#include "devices/uefi_boot_path.h"

namespace Devices {

std::vector<std::unique_ptr<BootPath>> makeBootPaths(TargetKey& key) {
  std::vector<std::unique_ptr<BootPath>> paths;
  paths.push_back(std::make_unique<BiosBootPath>(key));
  paths.push_back(std::make_unique<UefiBootPath>(key));
  return paths;
}

} // namespace Devices
