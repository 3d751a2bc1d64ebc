#include "common/base/windows_western_text.h"

#include "common/base/basic_plane_utf8.h"

namespace WindowsWestern {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// The characters 0x80 to 0x9F of the page, where Latin-1 has controls; 0
// where the page has none either.
constexpr char16_t above7F[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

std::u16string toUtf16(const std::string& bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 || byte >= 0xA0)
      out += static_cast<char16_t>(byte);
    else
      out += above7F[byte - 0x80] ? above7F[byte - 0x80] : Replacement;
  }
  return out;
}

std::string toUtf8(const std::string& bytes) { return BasicPlane::toUtf8(toUtf16(bytes)); }

} // namespace WindowsWestern
