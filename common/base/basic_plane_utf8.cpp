/*
 * Encodes each 16-bit unit on its own, never joining surrogate pairs, and appends its UTF-8 bytes
 * to one growing string.
 */
#include "common/base/basic_plane_utf8.h"

namespace BasicPlane {

std::string toUtf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size());
  for (char16_t unit : units) {
    if (unit >= 0xD800 && unit <= 0xDFFF)
      unit = 0xFFFD;
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

} // namespace BasicPlane
