#include "platform/volumes.h"

#include <windows.h>

namespace Platform {

uint32_t logicalDrives() { return GetLogicalDrives(); }

DriveType driveType(const char* rootPath) { return static_cast<DriveType>(GetDriveTypeA(rootPath)); }

void failCriticalErrorsSilently() { SetErrorMode(SEM_FAILCRITICALERRORS); }

bool volumeLabel(const char* rootPath, std::string& label) {
  char name[MAX_PATH + 1] = {};
  char fileSystem[MAX_PATH + 1] = {};
  if (!GetVolumeInformationA(rootPath, name, sizeof name, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem))
    return false;
  name[MAX_PATH] = '\0';
  label = name;
  return true;
}

bool diskFreeSpace(const char* rootPath, uint64_t& freeBytesToCaller, uint64_t& totalBytes) {
  ULARGE_INTEGER available, total;
  if (!GetDiskFreeSpaceExA(rootPath, &available, &total, nullptr))
    return false;
  freeBytesToCaller = available.QuadPart;
  totalBytes = total.QuadPart;
  return true;
}

} // namespace Platform
