#include "platform/whole_file.h"

#include <windows.h>

namespace Platform {

WholeFileResult readWholeFile(const char* path, std::string& out) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return WholeFileResult::CannotOpen;
  WholeFileResult result = WholeFileResult::CannotRead;
  LARGE_INTEGER size;
  // One ReadFile call takes at most 4 GiB - 1; nothing we read in one piece
  // comes near that.
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < 0x7FFFFFFF) {
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (ReadFile(file, bytes.empty() ? nullptr : &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
        got == bytes.size()) {
      out.swap(bytes);
      result = WholeFileResult::Ok;
    }
  }
  CloseHandle(file);
  return result;
}

} // namespace Platform
