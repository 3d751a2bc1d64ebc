/*
 * Escapes bytes one at a time, without decoding UTF-8, so continuation bytes from 0x80 to 0x9F are
 * escaped too.
 */
#include "common/base/printable_text.h"

namespace Common {

std::string printableText(const char* text, uint64_t length) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length);
  for (uint64_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '\\') {
      out += "\\x";
      // High digit first: 0x1B becomes \x1B.
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

} // namespace Common
