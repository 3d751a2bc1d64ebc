#include "ui/qt/licence_text.h"

#include "common/base/shift_jis_text.h"

namespace {

// The characters 0x80 to 0x9F of code page 1252, where Latin-1 has controls;
// 0 where the code page has none either.
const char16_t windowsWestern[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString textInCodePage(const std::string& bytes, bool japanese) {
  QString text;
  if (japanese) {
    text = QString::fromStdU16String(ShiftJis::toUtf16(bytes));
  } else {
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
      const unsigned char byte = static_cast<unsigned char>(c);
      const char16_t unit = byte < 0x80 || byte >= 0xA0 ? byte : windowsWestern[byte - 0x80];
      text.append(unit ? QChar(unit) : QChar(0xFFFD));
    }
  }
  // The files end their lines as Windows does; a line break is one break.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}
