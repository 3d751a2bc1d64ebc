#pragma once
// Shift_JIS for Expat, which does not know it: definitions written on
// Japanese systems often declare it.

#include <expat.h>

namespace ShiftJisEncoding {

// Expat's handler for encodings it does not know: fills in Shift_JIS for that
// name in any letter case and refuses every other name (the parse then fails).
int XMLCALL handler(void* data, const XML_Char* name, XML_Encoding* info);

} // namespace ShiftJisEncoding
