#pragma once
// Byte strings that share one buffer between copies. Copying is a pointer copy
// and a count increment; anything that changes the contents detaches first.
// The count is a plain integer: strings sharing a buffer stay on one thread.

#include <cstdint>

namespace Common {

template <class T> class list;

class string {
public:
  static constexpr uint64_t npos = ~uint64_t(0);

  string();
  string(const char* text, uint64_t length = npos);
  string(char c);
  string(const string& other);
  ~string();

  string& operator=(const string& other);
  string& operator=(const char* text);
  string& operator=(char c);
  string& assign(const char* text, uint64_t length);
  void clear();
  // `count` zero bytes: a buffer for a reader to fill through &s[0] before
  // the string is copied.
  static string zeros(uint64_t count);

  uint64_t length() const { return *size_ - 1; }
  bool empty() const { return *size_ == 1; }
  const char* c_str() const { return text_; }
  // No bounds check, and a write is seen by every string sharing the buffer:
  // only for strings that were just built and not copied yet.
  char& operator[](uint64_t i) const { return text_[i]; }

  uint64_t find(const char* pattern, uint64_t from = 0) const;
  uint64_t find(const string& pattern, uint64_t from = 0) const;
  uint64_t rfind(const char* pattern, uint64_t from = npos) const;

  string substr(uint64_t pos, uint64_t count = npos) const;
  string& replace(uint64_t pos, uint64_t count, const string& with);
  string& replaceAll(const string& what, const string& with);
  string& append(const string& other);
  string& append(const char* text);
  string& operator+=(const string& other) { return append(other); }
  string& operator+=(const char* text) { return append(text); }
  list<string> split(const string& separator) const;

  bool operator==(const string& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator<(const string& other) const;

private:
  friend class istring;
  void share(const string& other);
  void release();
  // Drops this string's hold on its buffer before new contents are set.
  void detach();
  // Takes over a freshly built buffer of `size` bytes (NUL included).
  void adopt(char* text, uint64_t size);
  void appendBytes(const char* text, uint64_t length);

  uint64_t* size_;
  int32_t* count_;
  char* text_;
};

string operator+(const string& a, const string& b);
string operator+(const string& a, const char* b);
string operator+(const char* a, const string& b);

// The same text with case-insensitive equality and ordering (A-Z fold to a-z).
class istring {
public:
  istring();
  istring(const string& text);
  istring(const istring& other);
  ~istring();
  istring& operator=(const istring& other);

  uint64_t length() const { return *size_ - 1; }
  const char* c_str() const { return text_; }

  bool operator==(const istring& other) const;
  bool operator<(const istring& other) const;

private:
  void release();

  uint64_t* size_;
  int32_t* count_;
  char* text_;
};

} // namespace Common

#include "common/base/list.h"
