/*
 * Reads, sets and describes the calling thread's last Windows error. Fetch the code before making
 * other system calls, which may replace it.
 */
#include "platform/system_error.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

int lastSystemError() { return static_cast<int>(GetLastError()); }

void setLastSystemError(int code) { SetLastError(static_cast<DWORD>(code)); }

std::string systemErrorText(int code) {
  wchar_t* buffer = nullptr;
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocates the buffer, hence LocalFree below; a code without a message, say 99999,
  // becomes "error 99999".
  std::string text = length && buffer ? toUtf8(std::wstring(buffer, length)) : "error " + std::to_string(code);
  if (buffer)
    LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

} // namespace Platform
