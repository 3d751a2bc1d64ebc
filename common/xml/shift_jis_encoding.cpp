#include "common/xml/shift_jis_encoding.h"

#include "platform/ascii.h"
#include "platform/shift_jis.h"

namespace ShiftJisEncoding {

namespace {

int XMLCALL convertPair(void*, const char* bytes) {
  return Platform::shiftJisPairToUtf16(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]));
}

} // namespace

int XMLCALL handler(void*, const XML_Char* name, XML_Encoding* info) {
  if (!name || !Ascii::equalIgnoringCase(name, "Shift_JIS"))
    return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b) {
    int value;
    if (b <= 0x08)
      value = -1; // control characters XML does not allow
    else if (b <= 0x0F)
      value = b;
    else if (b <= 0x1F)
      value = -1;
    else if (b <= 0x7F)
      value = b;
    else if (b <= 0x9F)
      value = -2; // first byte of a double-byte character
    else if (b <= 0xDF)
      value = 0xFF60 + (b - 0xA0); // half-width katakana
    else if (b <= 0xFE)
      value = -2;
    else
      value = -1;
    info->map[b] = value;
  }
  info->data = nullptr;
  info->convert = convertPair;
  info->release = nullptr;
  return XML_STATUS_OK;
}

} // namespace ShiftJisEncoding
