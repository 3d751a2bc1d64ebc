#include "platform/volumes.h"

#include "platform/ascii.h"
#include "platform/drive_table.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Platform {

namespace {

// The letter of a root path "X:\" (or "X:/", or "X:"), or NUL for anything else.
char rootLetter(const char* rootPath) {
  if (!rootPath || !Ascii::isLetter(rootPath[0]) || rootPath[1] != ':')
    return '\0';
  const char* rest = rootPath + 2;
  if (*rest == '\\' || *rest == '/')
    ++rest;
  return *rest == '\0' ? rootPath[0] : '\0';
}

// A drive of a device (a key, a CD/DVD drive: its table entry names the
// device) is a file system mounted at its directory. Where that mount has
// gone (a key pulled out, its mount taken away), the directory left behind
// is a folder of whatever file system holds it, and measuring it would
// measure that one instead: a key gone could be judged full.
bool mountedThere(const std::string& directory) {
  struct stat at, above;
  if (stat(directory.c_str(), &at) != 0 || stat((directory + "/..").c_str(), &above) != 0)
    return false;
  if (at.st_dev == above.st_dev && at.st_ino != above.st_ino) {
    errno = ENODEV;
    return false;
  }
  return true;
}

// The directory of a drive's file system; fails when the letter is not in
// the table, its directory is missing (no medium), or a device's drive has
// nothing mounted there.
bool volumeDirectory(const char* rootPath, std::string& directory) {
  std::string device;
  const char letter = rootLetter(rootPath);
  if (!letter) {
    errno = EINVAL;
    return false;
  }
  if (!driveDirectory(letter, directory))
    return false;
  return !driveDevice(letter, device) || mountedThere(directory);
}

bool volumeOf(const char* rootPath, struct statvfs& info) {
  std::string directory;
  return volumeDirectory(rootPath, directory) && statvfs(directory.c_str(), &info) == 0;
}

} // namespace

uint32_t logicalDrives() {
  uint32_t mask = 0;
  std::string directory;
  for (int i = 0; i < 26; ++i)
    if (driveDirectory(static_cast<char>('A' + i), directory))
      mask |= uint32_t(1) << i;
  return mask;
}

DriveType driveType(const char* rootPath) {
  char letter = rootLetter(rootPath);
  std::string directory;
  if (!letter || !driveDirectory(letter, directory))
    return DriveType::NoRootDirectory;
  std::string name;
  if (!driveTypeName(letter, name) || name == "fixed")
    return DriveType::Fixed;
  if (name == "cdrom")
    return DriveType::CdRom;
  if (name == "removable")
    return DriveType::Removable;
  return DriveType::Unknown;
}

// Nothing here ever asks the user for a medium.
void failCriticalErrorsSilently() {}

bool volumeLabel(const char* rootPath, std::string& label) {
  struct statvfs info;
  if (!volumeOf(rootPath, info))
    return false;
  if (!driveLabel(rootLetter(rootPath), label))
    label.clear();
  return true;
}

bool diskFreeSpace(const char* rootPath, uint64_t& freeBytesToCaller, uint64_t& totalBytes) {
  struct statvfs info;
  if (!volumeOf(rootPath, info))
    return false;
  freeBytesToCaller = uint64_t(info.f_bavail) * info.f_frsize;
  totalBytes = uint64_t(info.f_blocks) * info.f_frsize;
  return true;
}

// A mounted key whose device went away keeps its mount, and its writes sit
// in the page cache as if they were done, until they are written back and
// fail: the whole file system written back, that failure is seen here.
bool flushVolume(const char* rootPath) {
  std::string directory;
  if (!volumeDirectory(rootPath, directory))
    return false;
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
#ifdef __linux__
  const bool flushed = syncfs(fd) == 0;
#else
  sync();
  const bool flushed = fsync(fd) == 0;
#endif
  const int error = errno;
  close(fd);
  errno = error;
  return flushed;
}

} // namespace Platform
