/*
 * Replaces each %NAME% with its environment value in one pass, so percent signs inside a value are
 * not expanded again.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

namespace Platform {

bool expandEnvironment(const char* text, std::string& out, size_t capacity) {
  std::string result;
  const char* p = text;
  while (*p) {
    const char* open = std::strchr(p, '%');
    if (!open) {
      result += p;
      break;
    }
    result.append(p, static_cast<size_t>(open - p));
    const char* close = std::strchr(open + 1, '%');
    if (!close) {
      result += open;
      break;
    }
    std::string name(open + 1, static_cast<size_t>(close - open - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      result += value;
      p = close + 1;
    } else {
      // An unset name stays as written, percent signs included, and so does "%%".
      result.append(open, static_cast<size_t>(close - open + 1));
      p = close + 1;
    }
  }
  // The capacity counts a terminating null: "abc" fits in 4, "abcd" does not and leaves `out`
  // untouched.
  if (result.size() + 1 > capacity)
    return false;
  out = result;
  return true;
}

} // namespace Platform
