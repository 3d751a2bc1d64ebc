#include "transfer/medium_paths.h"

namespace MediumPaths {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The number of dots in a component made only of dots and blanks, else 0.
// Windows drops trailing dots and blanks from a component, so "..." and ".. "
// climb just as ".." does, and ". " stays where "." does.
size_t dotsOnly(const std::string& component) {
  size_t dots = 0;
  for (char c : component) {
    if (c == '.')
      ++dots;
    else if (c != ' ')
      return 0;
  }
  return dots;
}

} // namespace

bool staysInside(const std::string& relativePath) {
  if (!relativePath.empty() && isSeparator(relativePath[0]))
    return false;
  // A drive letter, and with it any colon: "C:x" is relative to C:'s own
  // current directory, and "name:stream" is not a plain file either.
  if (relativePath.find(':') != std::string::npos)
    return false;
  // A NUL ends the name where the system reads it: "boot\0x" would reach
  // "boot", and a delete of "dir/\0x" would find "dir/" below itself for ever.
  if (relativePath.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= relativePath.size()) {
    size_t end = start;
    while (end < relativePath.size() && !isSeparator(relativePath[end]))
      ++end;
    if (dotsOnly(relativePath.substr(start, end - start)) >= 2)
      return false;
    start = end + 1;
  }
  return true;
}

bool isPlainDirectoryName(const std::string& name) {
  if (name.empty())
    return true;
  if (dotsOnly(name) > 0)
    return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string("\\/:*?\"<>|").find(c) != std::string::npos)
      return false;
  }
  return true;
}

} // namespace MediumPaths
