#include "ui/qt/licence_text.h"

#include "platform/shift_jis.h"

namespace {

// The characters 0x80 to 0x9F of code page 1252, where Latin-1 has controls;
// 0 where the code page has none either.
const char16_t windowsWestern[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool isLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

} // namespace

QString textInCodePage(const std::string& bytes, bool japanese) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      text.append(QChar(byte));
    } else if (!japanese) {
      const char16_t unit = byte < 0xA0 ? windowsWestern[byte - 0x80] : byte;
      text.append(unit ? QChar(unit) : QChar(0xFFFD));
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      // Half-width katakana, one byte each.
      text.append(QChar(0xFF61 + (byte - 0xA1)));
    } else if (isLeadByte(byte) && i + 1 < bytes.size()) {
      const int unit = Platform::shiftJisPairToUtf16(byte, static_cast<unsigned char>(bytes[i + 1]));
      text.append(unit >= 0 ? QChar(static_cast<char16_t>(unit)) : QChar(0xFFFD));
      ++i;
    } else {
      text.append(QChar(0xFFFD));
    }
  }
  // The files end their lines as Windows does; a line break is one break.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
