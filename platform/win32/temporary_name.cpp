#include "platform/temporary_name.h"

#include <atomic>
#include <cstdio>
#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

namespace {

bool isDirectory(const std::string& path) {
  if (path.empty())
    return false;
  DWORD attributes = GetFileAttributesW(toWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The variable's value as the system holds it, in UTF-16: the runtime's
// getenv gives it in the code page, which cannot hold every folder's name.
std::string environmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0)
    return std::string();
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return toUtf8(value);
}

} // namespace

// The C runtime's _tempnam picks its folder this way too, but its names
// differ between runtimes (some cut the prefix to three letters and add
// ".tmp", some create the file); the name is made here so it is always the
// prefix, a unique part and the extension.
File* createTemporaryFile(const char* directory, const char* prefix, const char* extension, std::string& path) {
  static std::atomic<unsigned> serial{0};
  const std::string tmp = environmentVariable(L"TMP");
  std::string folder = isDirectory(tmp) ? tmp : directory && isDirectory(directory) ? directory : ".";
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
    if (GetFileAttributesW(toWide(candidate).c_str()) == INVALID_FILE_ATTRIBUTES) {
      SetLastError(error);
      return nullptr;
    }
  }
  return nullptr;
}

} // namespace Platform
