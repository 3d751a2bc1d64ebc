/*
 * Gives the folder of the running program without a trailing separator, or "." when the system
 * cannot tell.
 */
#include "platform/program_directory.h"

#include <vector>
#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

std::string executableDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0)
      return ".";
    // A count equal to the buffer size means the path was cut, so the buffer is doubled and asked
    // again.
    if (n < buffer.size()) {
      std::string path = toUtf8(std::wstring(buffer.data(), n));
      size_t separator = path.find_last_of("\\/");
      return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
    }
    buffer.resize(buffer.size() * 2);
  }
}

} // namespace Platform
