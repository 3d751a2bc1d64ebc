/*
 * Builds a fixture's path from the directory in TARNWICK_FIXTURES, or from "fixtures" under the
 * working directory when that is unset.
 */
#include "tests/support/fixtures.h"

#include <cstdlib>

namespace TestSupport {

std::string fixturePath(const std::string& name) {
  const char* dir = std::getenv("TARNWICK_FIXTURES");
  std::string path = std::string(dir ? dir : "fixtures") + "/" + name;
#ifdef _WIN32
  if (!path.empty() && path[0] == '/')
    path = "Z:" + path;
  for (char& c : path)
    if (c == '/')
      c = '\\';
#endif
  return path;
}

} // namespace TestSupport
