/*
 * Passes what a boot path asks for on to its key, so that file access, paths and failure records
 * stay in one place.
 */
#include "devices/boot_path.h"

#include "devices/target_key.h"

namespace Devices {

KeyFiles& BootPath::files() { return key_.platform_.files; }

std::string BootPath::keyPath(const std::string& name) const { return key_.keyPath(name); }

bool BootPath::failedAt(const std::string& path) { return key_.failedAt(path); }

bool BootPath::copyFiles(BootFiles::Path path, BootFiles::Keys keys, const char* last) {
  return key_.copyBootFiles(path, keys, last);
}

} // namespace Devices
