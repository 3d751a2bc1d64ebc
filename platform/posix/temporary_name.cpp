#include "platform/temporary_name.h"

#include <atomic>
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

// TMP first, as on Windows; then the usual POSIX variable, the folder asked
// for, the system's temporary folder, and last the current directory.
std::string chooseDirectory(const char* wanted) {
  const char* candidates[] = {std::getenv("TMP"), std::getenv("TMPDIR"), wanted, P_tmpdir};
  for (const char* candidate : candidates)
    if (isDirectory(candidate))
      return candidate;
  return ".";
}

} // namespace

bool temporaryFileName(const char* directory, const char* prefix, std::string& out) {
  static std::atomic<unsigned> serial{0};
  std::string folder = chooseDirectory(directory);
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  std::random_device entropy;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char unique[40];
    std::snprintf(unique, sizeof unique, "%x%x%04x", static_cast<unsigned>(getpid()), serial++,
                  static_cast<unsigned>(entropy() & 0xFFFF));
    std::string candidate = folder + "/" + prefix + unique;
    struct stat info;
    if (lstat(candidate.c_str(), &info) != 0) {
      out = candidate;
      return true;
    }
  }
  return false;
}

} // namespace Platform
