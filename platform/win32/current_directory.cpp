#include "platform/current_directory.h"

#include <windows.h>

namespace Platform {

std::string currentDirectory() {
  // A path as long as Windows paths are; a longer directory is not told.
  char buffer[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  return length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

} // namespace Platform
