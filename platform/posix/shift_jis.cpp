#include "platform/shift_jis.h"

#include <cstddef>
#include <iconv.h>

namespace Platform {

int shiftJisPairToUtf16(unsigned char lead, unsigned char trail) {
  // Opened per call: a shared descriptor would carry shift state between
  // callers, and definition files are small.
  iconv_t converter = iconv_open("UTF-16LE", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1))
    return -1;
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  size_t inLeft = sizeof in;
  size_t outLeft = sizeof out;
  size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  // Exactly one UTF-16 unit, from both bytes.
  if (converted == static_cast<size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 2)
    return -1;
  return out[0] | (out[1] << 8);
}

} // namespace Platform
