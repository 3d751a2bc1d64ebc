#include "platform/volumes.h"

#include <windows.h>

#include "platform/win32/utf16.h"

namespace Platform {

uint32_t logicalDrives() { return GetLogicalDrives(); }

DriveType driveType(const char* rootPath) { return static_cast<DriveType>(GetDriveTypeW(toWide(rootPath).c_str())); }

void failCriticalErrorsSilently() { SetErrorMode(SEM_FAILCRITICALERRORS); }

bool volumeLabel(const char* rootPath, std::string& label) {
  wchar_t name[MAX_PATH + 1] = {};
  wchar_t fileSystem[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(toWide(rootPath).c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem,
                             MAX_PATH + 1))
    return false;
  name[MAX_PATH] = L'\0';
  label = toUtf8(name);
  return true;
}

bool diskFreeSpace(const char* rootPath, uint64_t& freeBytesToCaller, uint64_t& totalBytes) {
  ULARGE_INTEGER available, total;
  if (!GetDiskFreeSpaceExW(toWide(rootPath).c_str(), &available, &total, nullptr))
    return false;
  freeBytesToCaller = available.QuadPart;
  totalBytes = total.QuadPart;
  return true;
}

// Windows writes to a removable disk without caching (its quick-removal
// policy, the default, which the key rule's removable media have): a write
// to a key pulled out fails as it is made, and nothing waits to be flushed.
bool flushVolume(const char*) { return true; }

} // namespace Platform
