#include "platform/temporary_name.h"

#include "platform/posix/temporary_folder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool isDirectory(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The order of the header, the same on every system: TMP, the variable a
// user of the program sets for it on any system, then the folder the caller
// asks for, and only then the system's own temporary folder. TMPDIR is the
// system's default, so it comes with it rather than before the caller's
// choice.
std::string chooseDirectory(const char* wanted) {
  const char* candidates[] = {std::getenv("TMP"), wanted};
  for (const char* candidate : candidates)
    if (isDirectory(candidate))
      return candidate;
  return temporaryFolder();
}

} // namespace

File* createTemporaryFile(const char* directory, const char* prefix, const char* extension, std::string& path) {
  static std::atomic<unsigned> serial{0};
  std::string folder = chooseDirectory(directory);
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  std::string suffix = extension && *extension ? std::string(".") + extension : std::string();
  std::random_device entropy;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char unique[40];
    std::snprintf(unique, sizeof unique, "%x%x%04x", static_cast<unsigned>(getpid()), serial++,
                  static_cast<unsigned>(entropy() & 0xFFFF));
    std::string candidate = folder + "/" + prefix + unique + suffix;
    if (File* file = openFile(candidate.c_str(), OpenMode::CreateNew)) {
      path = candidate;
      return file;
    }
    // Something has that name (perhaps a link someone planted): another
    // name. Any other failure would only repeat.
    if (errno != EEXIST)
      return nullptr;
  }
  return nullptr;
}

} // namespace Platform
