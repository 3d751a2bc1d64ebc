/*
 * Implements a copy-on-write byte string and a case-insensitive counterpart. Copies share three
 * heap blocks: the size, the reference count and the NUL-terminated bytes. The size includes the
 * NUL, so an empty text has size 1. Editing methods build a complete new buffer from the old one,
 * then hand it to adopt, which detaches from the shared blocks and installs the new contents.
 * Searches and comparisons read the bytes in place.
 */
#include "common/base/string.h"

#include "platform/ascii.h"

#include <cstring>

namespace Common {

namespace {

// npos asks for the length to be measured up to the first NUL; a null pointer then counts as
// empty.
uint64_t textLength(const char* text, uint64_t length) {
  if (length != string::npos)
    return length;
  return text ? std::strlen(text) : 0;
}

// The caller owns the result. With length 0 nothing is read from bytes, which may then be null.
char* newText(const char* bytes, uint64_t length) {
  char* text = new char[length + 1];
  if (length)
    std::memcpy(text, bytes, length);
  text[length] = '\0';
  return text;
}

// Plain forward scan with a memory comparison at each candidate position.
uint64_t findBytes(const char* text, uint64_t len, const char* pattern, uint64_t m, uint64_t from) {
  // Testing len < m first keeps the unsigned len - m from wrapping round to a huge value.
  if (len < m || from > len - m)
    return m == 0 && from <= len ? from : string::npos;
  for (uint64_t p = from; p <= len - m; ++p)
    if (std::memcmp(text + p, pattern, m) == 0)
      return p;
  return string::npos;
}

unsigned char foldCase(unsigned char c) { return static_cast<unsigned char>(Ascii::toLower(static_cast<char>(c))); }

// Compares like strcmp: up to the first difference or the first NUL.
template <class Fold> int compareTexts(const char* a, const char* b, Fold fold) {
  for (;; ++a, ++b) {
    // Unsigned values make bytes from 0x80 up sort after ASCII, even where char is signed.
    unsigned char ca = fold(static_cast<unsigned char>(*a));
    unsigned char cb = fold(static_cast<unsigned char>(*b));
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
}

} // namespace

string::string() : size_(new uint64_t(1)), count_(new int32_t(1)), text_(newText("", 0)) {}

string::string(const char* text, uint64_t length) {
  uint64_t n = textLength(text, length);
  size_ = new uint64_t(n + 1);
  count_ = new int32_t(1);
  text_ = newText(text, n);
}

string::string(char c) : size_(new uint64_t(2)), count_(new int32_t(1)), text_(newText(&c, 1)) {}

string::string(const string& other) { share(other); }

string::~string() { release(); }

void string::share(const string& other) {
  size_ = other.size_;
  count_ = other.count_;
  text_ = other.text_;
  ++*count_;
}

void string::release() {
  if (--*count_ == 0) {
    delete size_;
    delete count_;
    delete[] text_;
  }
}

// While other strings still share the blocks, they keep size_ and text_ and this string gets a
// count of its own; the last holder frees both and reuses its count. Either way size_ and text_
// end up null, so adopt must fill them before anything calls length().
void string::detach() {
  if (--*count_ > 0) {
    count_ = new int32_t(1);
  } else {
    delete size_;
    delete[] text_;
    *count_ = 1;
  }
  size_ = nullptr;
  text_ = nullptr;
}

// Takes ownership of text, which must be complete by now, because detach may free the buffer it
// was built from.
void string::adopt(char* text, uint64_t size) {
  detach();
  size_ = new uint64_t(size);
  text_ = text;
}

string& string::operator=(const string& other) {
  // Equal count pointers mean the same buffer. Skipping that case also covers self-assignment,
  // where release could free the blocks that share is about to take.
  if (count_ != other.count_) {
    release();
    share(other);
  }
  return *this;
}

string& string::assign(const char* text, uint64_t length) {
  uint64_t n = textLength(text, length);
  // Build before detaching: the text may point into this string's own buffer.
  adopt(newText(text, n), n + 1);
  return *this;
}

string string::zeros(uint64_t count) {
  string out;
  out.adopt(new char[count + 1](), count + 1);
  return out;
}

string& string::operator=(const char* text) { return assign(text, npos); }

string& string::operator=(char c) { return c ? assign(&c, 1) : assign("", 0); }

void string::clear() { assign("", 0); }

uint64_t string::find(const char* pattern, uint64_t from) const {
  return findBytes(text_, length(), pattern, std::strlen(pattern), from);
}

uint64_t string::find(const string& pattern, uint64_t from) const {
  return findBytes(text_, length(), pattern.text_, pattern.length(), from);
}

uint64_t string::rfind(const char* pattern, uint64_t from) const {
  uint64_t m = std::strlen(pattern);
  uint64_t len = length();
  if (m > len)
    return npos;
  // The last usable start is len - m. With len 5, m 2 and from npos, start becomes 4 and then 3.
  uint64_t start = from;
  if (start == npos || start > len - 1)
    start = len == 0 ? 0 : len - 1;
  if (start + m > len)
    start = len - m;
  // Testing p before the decrement lets the unsigned counter visit 0 and then stop.
  for (uint64_t p = start + 1; p-- > 0;)
    if (std::memcmp(text_ + p, pattern, m) == 0)
      return p;
  return npos;
}

string string::substr(uint64_t pos, uint64_t count) const {
  if (count == npos)
    return string(text_ + pos);
  return string(text_ + pos, count);
}

// pos + count must not exceed the length, or the unsigned tail wraps. Replacing 3 bytes at 2 of
// "abcdef" with "X" gives tail 1 and n = 2 + 1 + 1 = 4, hence "abXf". The old buffer is let go
// only after the copies, so with may share it.
string& string::replace(uint64_t pos, uint64_t count, const string& with) {
  uint64_t len = length();
  uint64_t tail = len - (pos + count);
  uint64_t n = pos + with.length() + tail;
  char* text = new char[n + 1];
  std::memcpy(text, text_, pos);
  std::memcpy(text + pos, with.text_, with.length());
  std::memcpy(text + pos + with.length(), text_ + pos + count, tail);
  text[n] = '\0';
  adopt(text, n + 1);
  return *this;
}

string& string::replaceAll(const string& what, const string& with) {
  uint64_t p = 0;
  for (;;) {
    p = find(what, p);
    if (p == npos)
      break;
    replace(p, what.length(), with);
    // Resumes behind the inserted text, so turning "a" into "aa" does not match its own output for
    // ever.
    p += with.length();
  }
  return *this;
}

void string::appendBytes(const char* bytes, uint64_t n) {
  uint64_t len = length();
  char* text = new char[len + n + 1];
  std::memcpy(text, text_, len);
  std::memcpy(text + len, bytes, n);
  text[len + n] = '\0';
  adopt(text, len + n + 1);
}

// appendBytes copies both texts before it lets go of the old buffer, so
// appending a string to itself (or a pointer into itself) is safe.
string& string::append(const string& other) {
  appendBytes(other.text_, other.length());
  return *this;
}

string& string::append(const char* text) {
  appendBytes(text, std::strlen(text));
  return *this;
}

// Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b", and a trailing separator adds
// an empty last piece. Text without the separator comes back as one piece.
list<string> string::split(const string& separator) const {
  list<string> pieces;
  uint64_t start = 0;
  for (;;) {
    uint64_t at = find(separator, start);
    if (at == npos) {
      pieces.push_back(string(text_ + start, length() - start));
      return pieces;
    }
    pieces.push_back(string(text_ + start, at - start));
    start = at + separator.length();
  }
}

bool string::operator==(const string& other) const {
  return length() == other.length() && std::memcmp(text_, other.text_, length()) == 0;
}

bool string::operator==(const char* text) const {
  uint64_t n = std::strlen(text);
  return n == length() && std::memcmp(text_, text, n) == 0;
}

bool string::operator<(const string& other) const {
  return compareTexts(text_, other.text_, [](unsigned char c) { return c; }) < 0;
}

string operator+(const string& a, const string& b) { return string(a).append(b); }
string operator+(const string& a, const char* b) { return string(a).append(b); }
string operator+(const char* a, const string& b) { return string(a).append(b); }

istring::istring() : size_(new uint64_t(1)), count_(new int32_t(1)), text_(newText("", 0)) {}

// Copies the bytes instead of sharing them, so the new object's count is independent of the source
// string's.
istring::istring(const string& text)
    : size_(new uint64_t(*text.size_)), count_(new int32_t(1)), text_(newText(text.text_, text.length())) {}

istring::istring(const istring& other) : size_(other.size_), count_(other.count_), text_(other.text_) { ++*count_; }

istring::~istring() { release(); }

void istring::release() {
  if (--*count_ == 0) {
    delete size_;
    delete count_;
    delete[] text_;
  }
}

istring& istring::operator=(const istring& other) {
  if (count_ != other.count_) {
    release();
    size_ = other.size_;
    count_ = other.count_;
    text_ = other.text_;
    ++*count_;
  }
  return *this;
}

bool istring::operator==(const istring& other) const {
  if (length() != other.length())
    return false;
  for (uint64_t i = 0; i < length(); ++i)
    if (foldCase(static_cast<unsigned char>(text_[i])) != foldCase(static_cast<unsigned char>(other.text_[i])))
      return false;
  return true;
}

bool istring::operator<(const istring& other) const { return compareTexts(text_, other.text_, foldCase) < 0; }

} // namespace Common
