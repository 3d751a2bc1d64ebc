#pragma once
// Text in the Western code page as Windows reads it (code page 1252): the
// English licence is kept in it.
//
// The page is Latin-1 but for 0x80-0x9F, where it has the euro sign, curly
// quotes, dashes and a few letters instead of control characters; five
// bytes there (0x81, 0x8D, 0x8F, 0x90, 0x9D) are no character.

#include <string>

namespace WindowsWestern {

// The whole text as UTF-16 / UTF-8; a byte that is no character becomes
// U+FFFD.
std::u16string toUtf16(const std::string& bytes);
std::string toUtf8(const std::string& bytes);

} // namespace WindowsWestern
