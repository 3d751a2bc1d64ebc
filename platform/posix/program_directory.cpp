/*
 * Finds the running executable's folder through /proc/self/exe, or gives "." when that link cannot
 * be read.
 */
#include "platform/program_directory.h"

#include <unistd.h>
#include <vector>

namespace Platform {

std::string executableDirectory() {
#ifdef __linux__
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0)
      return ".";
    // readlink cuts a long target silently, so a completely filled buffer means trying again with
    // twice the room.
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      size_t slash = path.rfind('/');
      return slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
#else
#error "executableDirectory: this system has no known way to name the running executable"
#endif
}

} // namespace Platform
