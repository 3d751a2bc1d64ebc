/*
 * Checks the environment's choice with stat, which follows links, so a link to a directory passes
 * too.
 */
#include "platform/posix/temporary_folder.h"

#include <cstdlib>
#include <sys/stat.h>

namespace Platform {

std::string temporaryFolder() {
  const char* wanted = std::getenv("TMPDIR");
  struct stat info;
  if (wanted && *wanted && stat(wanted, &info) == 0 && S_ISDIR(info.st_mode))
    return wanted;
  return "/tmp";
}

} // namespace Platform
