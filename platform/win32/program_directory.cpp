#include "platform/program_directory.h"

#include <vector>
#include <windows.h>

namespace Platform {

std::string executableDirectory() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0)
      return ".";
    if (n < buffer.size()) {
      std::string path(buffer.data(), n);
      size_t separator = path.find_last_of("\\/");
      return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
    }
    buffer.resize(buffer.size() * 2);
  }
}

} // namespace Platform
