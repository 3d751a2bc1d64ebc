#pragma once
// Text in Shift_JIS as Windows reads it (code page 932): the one decoder for
// definition files and the Japanese licence.
//
// Code page 932 starts a double-byte character with 0x81-0x9F or 0xE0-0xFC,
// the lead-byte ranges Windows reports for it; 0xFD-0xFF lead nothing there
// (they were user-defined in older tables) and, like 0x80 and 0xA0, are no
// character a file written by its tools holds.

#include <string>

namespace ShiftJis {

// What one byte means on its own, in the shape Expat's encoding table takes:
// its UTF-16 unit (ASCII, half-width katakana), LeadByte, or NoCharacter.
constexpr int LeadByte = -2;
constexpr int NoCharacter = -1;
int byteMeaning(unsigned char byte);

// The whole text as UTF-16 / UTF-8. A lead byte with no byte after it, a pair
// that is no character and a byte that is none each become U+FFFD; a bad
// pair counts as one character, both its bytes used.
std::u16string toUtf16(const std::string& bytes);
std::string toUtf8(const std::string& bytes);

} // namespace ShiftJis
