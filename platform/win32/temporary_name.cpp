#include "platform/temporary_name.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace Platform {

namespace {

bool isDirectory(const char* path) {
  if (!path || !*path)
    return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// The C runtime's _tempnam picks its folder this way too, but its names
// differ between runtimes (some cut the prefix to three letters and add
// ".tmp", some create the file); the name is made here so it is always the
// prefix, a unique part and the extension.
File* createTemporaryFile(const char* directory, const char* prefix, const char* extension, std::string& path) {
  static std::atomic<unsigned> serial{0};
  const char* tmp = std::getenv("TMP");
  std::string folder = isDirectory(tmp) ? tmp : isDirectory(directory) ? directory : ".";
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    folder += '\\';
  std::string suffix = extension && *extension ? std::string(".") + extension : std::string();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char unique[40];
    std::snprintf(unique, sizeof unique, "%lx%x%04lx", GetCurrentProcessId(), serial++, GetTickCount() & 0xFFFF);
    std::string candidate = folder + prefix + unique + suffix;
    if (File* file = openFile(candidate.c_str(), OpenMode::CreateNew)) {
      path = candidate;
      return file;
    }
    // Something has that name (a file, a folder, a link): another name. Any
    // other failure would only repeat.
    DWORD error = GetLastError();
    if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) {
      SetLastError(error);
      return nullptr;
    }
  }
  return nullptr;
}

} // namespace Platform
