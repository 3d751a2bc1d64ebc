#pragma once
// UTF-16 text of the basic multilingual plane as UTF-8: what the code-page
// decoders beside this file give, none of whose pages reaches beyond it.

#include <string>

namespace BasicPlane {

// Each unit becomes one character of one to three bytes; a surrogate unit
// cannot come from those pages and becomes U+FFFD.
std::string toUtf8(const std::u16string& units);

} // namespace BasicPlane
