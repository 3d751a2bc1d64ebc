#include "common/xml/shift_jis_encoding.h"

#include "common/base/shift_jis_text.h"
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
    // XML allows no control character but tab, line feed and return; the
    // rest of the map is the code page's own.
    const bool control = b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D;
    info->map[b] = control ? -1 : ShiftJis::byteMeaning(static_cast<unsigned char>(b));
  }
  info->data = nullptr;
  info->convert = convertPair;
  info->release = nullptr;
  return XML_STATUS_OK;
}

} // namespace ShiftJisEncoding
