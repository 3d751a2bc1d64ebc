#pragma once
// Shift_JIS double-byte characters, decoded the way Windows decodes them (code
// page 932), so a Japanese product name reads the same on every host.

namespace Platform {

// The UTF-16 unit for the two bytes of one double-byte character, or -1 when
// the pair is not a character of code page 932.
int shiftJisPairToUtf16(unsigned char lead, unsigned char trail);

} // namespace Platform
