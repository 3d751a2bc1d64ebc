#pragma once
// The names Windows keeps for devices: CON, PRN, AUX, NUL, COM1 to COM9 and
// LPT1 to LPT9, in any case, also with an extension ("aux.c", "nul.txt")
// and with spaces before it. Opened in the ordinary way, a file of such a
// name is the device, wherever the path says it lies. Names come from media
// we do not control, and real trees hold them (a source file "aux.c"), so
// the Windows door opens such paths in the form that takes every name
// literally; and the core gives such a name no role of its own.

#include <cstddef>

#include "platform/ascii.h"

namespace Platform {

// Whether one path component (no separators) is a device name.
inline bool isReservedDeviceName(const char* component, size_t length) {
  size_t end = 0;
  while (end < length && component[end] != '.' && component[end] != ':')
    ++end;
  while (end > 0 && component[end - 1] == ' ')
    --end;
  auto is = [&](const char* name) {
    for (size_t i = 0; i < 3; ++i)
      if (Ascii::toUpper(component[i]) != name[i])
        return false;
    return true;
  };
  if (end == 3)
    return is("CON") || is("PRN") || is("AUX") || is("NUL");
  if (end == 4 && component[3] >= '1' && component[3] <= '9')
    return is("COM") || is("LPT");
  return false;
}

// Whether any component of a path, between "\" or "/" separators (and after
// a drive's colon), is a device name.
inline bool hasReservedDeviceName(const char* path) {
  const char* start = path;
  for (const char* p = path;; ++p) {
    if (*p == '\0' || *p == '\\' || *p == '/') {
      if (isReservedDeviceName(start, static_cast<size_t>(p - start)))
        return true;
      if (*p == '\0')
        return false;
      start = p + 1;
    }
  }
}

} // namespace Platform
