#include "transfer/medium_paths.h"

#include <algorithm>
#include <vector>

#include "common/copy/key_names.h"
#include "common/copy/wildcard_pattern.h"
#include "platform/ascii.h"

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

// The components of a path as the key's FAT file system compares them, in
// lower case; "." and the empty components between doubled separators go.
std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !isSeparator(path[end]))
      ++end;
    std::string part = path.substr(start, end - start);
    while (!part.empty() && (part.back() == '.' || part.back() == ' '))
      part.pop_back();
    for (char& c : part)
      c = Ascii::toLower(c);
    if (!part.empty())
      parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// A name against one component holding "*" wildcards, letter case ignored
// (both are in lower case already).
bool matchesWildcard(const std::string& name, const std::string& wildcard) {
  Common::Filesystem::WildcardPattern pattern;
  const std::string path = "\\" + wildcard;
  if (!Common::Filesystem::parseWildcard(Common::string(path.c_str()), pattern))
    return false;
  return Common::Filesystem::matches(Common::string(name.c_str()), pattern);
}

} // namespace

bool copiesIntoItself(const std::string& source, const std::string& destination) {
  std::vector<std::string> from = components(source);
  const std::vector<std::string> to = components(destination);
  if (!from.empty() && from.back().find('*') != std::string::npos) {
    const std::string wildcard = from.back();
    from.pop_back();
    return to.size() > from.size() && std::equal(from.begin(), from.end(), to.begin()) &&
           matchesWildcard(to[from.size()], wildcard);
  }
  return to.size() >= from.size() && std::equal(from.begin(), from.end(), to.begin());
}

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

bool covers(const std::string& target, const std::string& path) {
  const std::vector<std::string> tree = components(target);
  const std::vector<std::string> inside = components(path);
  return inside.size() >= tree.size() && std::equal(tree.begin(), tree.end(), inside.begin());
}

bool isPlainDirectoryName(const std::string& name) { return name.empty() || Common::Filesystem::isPlainKeyName(name); }

} // namespace MediumPaths
