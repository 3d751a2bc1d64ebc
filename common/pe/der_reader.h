#pragma once
// A strict reader of DER, the encoding of certificates and signatures: one
// element after another out of a span, each a tag, a definite length and
// its content, checked against the span before anything is taken from it.
// Only what signed programs use is read: one-byte tags and lengths of up to
// four bytes. Anything else (an indefinite length, a length past the span)
// ends the reading; a signature is outside input.

#include <cstddef>
#include <cstdint>

namespace Pe {

struct DerSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

struct DerElement {
  uint8_t tag = 0;
  DerSpan content;
  DerSpan whole; // tag, length and content: what two names are compared by
};

namespace DerTag {
constexpr uint8_t Integer = 0x02;
constexpr uint8_t ObjectId = 0x06;
constexpr uint8_t Sequence = 0x30;
constexpr uint8_t Set = 0x31;
constexpr uint8_t ContextZero = 0xa0; // [0], constructed
constexpr uint8_t ContextOne = 0xa1;  // [1], constructed
} // namespace DerTag

class DerReader {
public:
  explicit DerReader(DerSpan span) : span_(span) {}

  bool atEnd() const { return offset_ == span_.size; }
  // Reads the next element into `element`; false at the end or when it is
  // malformed, and every later call is false too.
  bool next(DerElement& element);
  // Reads the next element only when it has `tag`.
  bool next(uint8_t tag, DerElement& element);
  // The next element's tag, or 0 at the end.
  uint8_t peekTag() const { return offset_ < span_.size && !failed_ ? span_.data[offset_] : 0; }
  bool failed() const { return failed_; }

private:
  DerSpan span_;
  size_t offset_ = 0;
  bool failed_ = false;
};

} // namespace Pe
