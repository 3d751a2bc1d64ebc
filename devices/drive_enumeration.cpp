#include "devices/drive_enumeration.h"

#include "platform/ascii.h"
#include "platform/volumes.h"

#include <cstdio>

namespace Devices {

namespace {

struct RootPath {
  explicit RootPath(char letter) { std::snprintf(text, sizeof text, "%c:\\", letter); }
  char text[8];
};

} // namespace

bool FindDrives(bool (&isOpticalDrive)[26]) {
  // No flag may survive from an earlier scan: a drive can have gone since.
  for (bool& flag : isOpticalDrive)
    flag = false;
  uint32_t existing = Platform::logicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (existing & (uint32_t(1) << i))
      isOpticalDrive[i] = Platform::driveType(RootPath(static_cast<char>('A' + i)).text) == Platform::DriveType::CdRom;
  }
  return true;
}

std::string VolumeName(char letter) {
  // An empty CD/DVD drive must not bring up the system's "insert a disc" box.
  Platform::failCriticalErrorsSilently();
  // With no drive selected the root path would be empty, which Windows reads
  // as the current directory's drive.
  std::string label;
  if (!Ascii::isLetter(letter))
    return label;
  if (!Platform::volumeLabel(RootPath(letter).text, label))
    return std::string();
  return label;
}

int64_t UsedBytes(char letter) {
  uint64_t freeToCaller = 0, total = 0;
  // Anything but a letter is asked as a name no drive has, so that the
  // failure carries the system's own reason rather than none.
  if (!Platform::diskFreeSpace(RootPath(Ascii::isLetter(letter) ? letter : '?').text, freeToCaller, total))
    return -1;
  return static_cast<int64_t>(total - freeToCaller);
}

bool VolumeFlushed(char letter) { return Platform::flushVolume(RootPath(Ascii::isLetter(letter) ? letter : '?').text); }

} // namespace Devices
