#include "common/copy/wildcard_pattern.h"

namespace Common::Filesystem {

bool parseWildcard(const string& path, WildcardPattern& pattern) {
  uint64_t backslash = path.rfind("\\");
  uint64_t star = path.rfind("*");
  if (backslash == string::npos || star == string::npos || star < backslash)
    return false;
  list<string> parts = path.substr(backslash + 1).split("*");
  pattern.prefix = parts.front();
  parts.pop_front();
  pattern.suffix = parts.back();
  parts.pop_back();
  pattern.pieces = parts;
  return true;
}

bool matches(const string& name, const WildcardPattern& pattern) {
  const uint64_t length = name.length();
  const uint64_t prefixLength = pattern.prefix.length();
  const uint64_t suffixLength = pattern.suffix.length();
  // The prefix and the suffix may not share characters of the name, or
  // "ab*ba" would match "aba".
  if (prefixLength + suffixLength > length)
    return false;
  if (!(name.substr(0, prefixLength) == pattern.prefix) || !(name.substr(length - suffixLength) == pattern.suffix))
    return false;
  // Each piece must lie between the prefix and the suffix, in order.
  const string middle = name.substr(prefixLength, length - prefixLength - suffixLength);
  uint64_t position = 0;
  for (const string& piece : pattern.pieces) {
    uint64_t at = middle.find(piece, position);
    if (at == string::npos)
      return false;
    position = at + piece.length();
  }
  return true;
}

} // namespace Common::Filesystem
