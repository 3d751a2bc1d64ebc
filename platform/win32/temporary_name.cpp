#include "platform/temporary_name.h"

#include <cstdio>
#include <cstdlib>

namespace Platform {

bool temporaryFileName(const char* directory, const char* prefix, std::string& out) {
  char* name = _tempnam(directory, prefix);
  if (!name)
    return false;
  out = name;
  std::free(name);
  return true;
}

} // namespace Platform
