/*
 * Converts a code page 932 byte pair to one UTF-16 unit; -1 if invalid or two characters, as "AB"
 * is.
 */
#include "platform/shift_jis.h"

#include <windows.h>

namespace Platform {

int shiftJisPairToUtf16(unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  wchar_t out[2] = {};
  int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, out, 2);
  if (n != 1)
    return -1;
  return static_cast<int>(static_cast<unsigned short>(out[0]));
}

} // namespace Platform
