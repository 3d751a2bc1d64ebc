#pragma once
// Text from a medium made safe to show on a terminal: a name in an image can
// hold any byte, and an escape sequence in it would reach the user's
// terminal as a command.

#include <cstdint>
#include <string>

#include "common/base/string.h"

namespace Common {

// The text with each control character (0x00-0x1F, 0x7F and the C1 range
// 0x80-0x9F) and each backslash written as "\xNN" (upper-case hex), so the
// shown text says exactly which bytes the name holds. Other bytes stay.
std::string printableText(const char* text, uint64_t length);
inline std::string printableText(const string& text) { return printableText(text.c_str(), text.length()); }

} // namespace Common
