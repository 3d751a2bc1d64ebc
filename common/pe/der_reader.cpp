#include "common/pe/der_reader.h"

namespace Pe {

bool DerReader::next(DerElement& element) {
  if (failed_ || atEnd())
    return false;
  const size_t left = span_.size - offset_;
  const uint8_t* at = span_.data + offset_;
  // High-tag-number form (low five bits all set) is not used by what we read.
  if (left < 2 || (at[0] & 0x1f) == 0x1f) {
    failed_ = true;
    return false;
  }
  size_t header = 2;
  size_t length = at[1];
  if (length & 0x80) {
    const size_t bytes = length & 0x7f;
    // 0x80 is BER's indefinite length, which DER forbids.
    if (bytes == 0 || bytes > 4 || left < 2 + bytes) {
      failed_ = true;
      return false;
    }
    length = 0;
    for (size_t i = 0; i < bytes; ++i)
      length = (length << 8) | at[2 + i];
    header += bytes;
  }
  if (length > left - header) {
    failed_ = true;
    return false;
  }
  element.tag = at[0];
  element.content = DerSpan{at + header, length};
  element.whole = DerSpan{at, header + length};
  offset_ += header + length;
  return true;
}

bool DerReader::next(uint8_t tag, DerElement& element) {
  if (peekTag() != tag)
    return false;
  return next(element);
}

} // namespace Pe
