#include "platform/environment.h"

#include <vector>
#include <windows.h>

namespace Platform {

bool expandEnvironment(const char* text, std::string& out, size_t capacity) {
  if (capacity == 0)
    return false;
  std::vector<char> buffer(capacity);
  DWORD needed = ExpandEnvironmentStringsA(text, buffer.data(), static_cast<DWORD>(capacity));
  // The count includes the terminating NUL; more than the buffer means the
  // result was cut short.
  if (needed == 0 || needed > capacity)
    return false;
  out.assign(buffer.data());
  return true;
}

} // namespace Platform
