#pragma once
#include "common/base/list.h"
#include "common/base/string.h"

namespace Common::Filesystem {

// The last component of a path that holds `*`, cut at every `*`.
struct WildcardPattern {
  string prefix;
  list<string> pieces;
  string suffix;
};

// Only the last backslash-separated component may carry the wildcard; a `*`
// in an earlier component, or a path without a backslash, gives false.
bool parseWildcard(const string& path, WildcardPattern& pattern);

// Letter case matters.
bool matches(const string& name, const WildcardPattern& pattern);

} // namespace Common::Filesystem
