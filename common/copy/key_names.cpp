#include "common/copy/key_names.h"

namespace Common::Filesystem {

bool isPlainKeyName(const std::string& name) {
  const size_t other = name.find_first_not_of(". ");
  if (name.empty() || (other == std::string::npos && name.find('.') != std::string::npos))
    return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)
      return false;
  }
  return true;
}

} // namespace Common::Filesystem
