/*
 * Builds a drive's root and device paths from its letter alone, keeps no table, and reports no
 * type names or labels.
 */
#include "platform/drive_table.h"

#include "platform/ascii.h"

namespace Platform {

// Windows has drive letters of its own: the table is the system's.
void setDriveTableLocation(const std::string&) {}

std::string driveTableLocation() { return std::string(); }

bool driveDirectory(char letter, std::string& out) {
  if (!Ascii::isLetter(letter))
    return false;
  out = std::string(1, letter) + ":\\";
  return true;
}

bool driveDevice(char letter, std::string& out) {
  if (!Ascii::isLetter(letter))
    return false;
  // For E this gives \\.\E: with no backslash at the end, since one there would name the root
  // directory and not the volume.
  out = std::string("\\\\.\\") + letter + ":";
  return true;
}

bool driveTypeName(char, std::string&) { return false; }

bool driveLabel(char, std::string&) { return false; }

bool hostPath(const char* path, std::string& out) {
  out = path;
  return true;
}

} // namespace Platform
