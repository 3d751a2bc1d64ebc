/*
 * Puts absolute paths under a root taken from the environment.
 */
#include "platform/posix/system_root.h"

#include <cstdlib>

namespace Platform {

std::string systemRoot() {
  const char* root = std::getenv("TARNWICK_SYSTEM_ROOT");
  return root && *root ? root : "/";
}

std::string underSystemRoot(const std::string& absolute) {
  std::string root = systemRoot();
  // "/" becomes empty, so "/sys" stays "/sys", not "//sys".
  while (!root.empty() && root.back() == '/')
    root.pop_back();
  return root + absolute;
}

} // namespace Platform
