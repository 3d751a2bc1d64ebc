#include "platform/current_directory.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

std::string currentDirectory() {
  // A path as long as Windows paths are; a longer directory is not told.
  wchar_t buffer[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  return length > 0 && length < MAX_PATH ? toUtf8(std::wstring(buffer, length)) : std::string();
}

} // namespace Platform
