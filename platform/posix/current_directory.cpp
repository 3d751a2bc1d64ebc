/*
 * Returns the working directory, or an empty string when getcwd fails or the path exceeds 4095
 * bytes.
 */
#include "platform/current_directory.h"

#include <unistd.h>
#include <vector>

namespace Platform {

std::string currentDirectory() {
  std::vector<char> buffer(4096);
  return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

} // namespace Platform
