#include "platform/environment.h"

#include <vector>
#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

bool expandEnvironment(const char* text, std::string& out, size_t capacity) {
  if (capacity == 0)
    return false;
  // The capacity is the caller's, in characters as the system counts them.
  std::vector<wchar_t> buffer(capacity);
  DWORD needed = ExpandEnvironmentStringsW(toWide(text).c_str(), buffer.data(), static_cast<DWORD>(capacity));
  // The count includes the terminating NUL; more than the buffer means the
  // result was cut short.
  if (needed == 0 || needed > capacity)
    return false;
  out = toUtf8(buffer.data());
  return true;
}

} // namespace Platform
