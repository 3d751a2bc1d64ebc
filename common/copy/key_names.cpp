/*
 * Checks a name's end, then its bytes, and last asks the platform layer about device names.
 */
#include "common/copy/key_names.h"

#include "platform/reserved_device_name.h"

namespace Common::Filesystem {

bool isPlainKeyName(const std::string& name) {
  // The empty test comes first because back() on an empty string is undefined.
  if (name.empty() || name.back() == '.' || name.back() == ' ')
    return false;
  for (char c : name) {
    // Where char is signed, a byte such as 0xC3 would be negative, so below 0x20, and refused.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)
      return false;
  }
  return !Platform::isReservedDeviceName(name.data(), name.size());
}

} // namespace Common::Filesystem
