#pragma once
// ASCII letters, told apart and folded the same way whatever the user's
// locale says. Drive letters, encoding names, element names and "yes" are
// ASCII; a locale's wider idea of a letter (a byte above 127 in a
// single-byte code page) must not change what they match.

namespace Ascii {

constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
// A letter a drive can be named by, in either case.
constexpr bool isLetter(char c) { return isUpper(c) || isLower(c); }
constexpr char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Two NUL-terminated texts that differ at most in the case of ASCII letters.
inline bool equalIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (toLower(*a) != toLower(*b))
      return false;
    if (*a == '\0')
      return true;
  }
}

} // namespace Ascii
