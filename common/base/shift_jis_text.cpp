/*
 * Turns code page 932 bytes into UTF-16 from left to right: byteMeaning classifies a byte, toUtf16
 * acts on that class, and toUtf8 re-encodes the UTF-16 result.
 */
#include "common/base/shift_jis_text.h"

#include "common/base/basic_plane_utf8.h"
#include "platform/shift_jis.h"

namespace ShiftJis {

namespace {

constexpr char16_t Replacement = 0xFFFD;

} // namespace

int byteMeaning(unsigned char byte) {
  if (byte < 0x80)
    return byte;
  if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC))
    return LeadByte;
  // Byte 0xB1, for example, gives 0xFF61 + 0x10 = 0xFF71.
  if (byte >= 0xA1 && byte <= 0xDF)
    return 0xFF61 + (byte - 0xA1); // half-width katakana
  return NoCharacter;
}

std::u16string toUtf16(const std::string& bytes) {
  std::u16string out;
  // A byte yields at most one UTF-16 unit, so the byte count is enough room.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int meaning = byteMeaning(static_cast<unsigned char>(bytes[i]));
    if (meaning >= 0) {
      out += static_cast<char16_t>(meaning);
    } else if (meaning == LeadByte && i + 1 < bytes.size()) {
      const int unit =
          Platform::shiftJisPairToUtf16(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
      out += unit < 0 ? Replacement : static_cast<char16_t>(unit);
      // Skips the second byte of the pair, which would otherwise be decoded again as a character
      // of its own.
      ++i;
    } else {
      out += Replacement;
    }
  }
  return out;
}

// Code page 932 maps only into the basic plane.
std::string toUtf8(const std::string& bytes) { return BasicPlane::toUtf8(toUtf16(bytes)); }

} // namespace ShiftJis
