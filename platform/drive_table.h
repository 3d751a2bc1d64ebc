#pragma once
// Drive letters and the paths that name them. The program speaks in
// drive-letter paths ("F:\usb\x.xml", "\\.\F:"); on Windows they go to the
// system unchanged, elsewhere through the drive table whose format README's
// "Drive letters on Linux" gives.

#include <string>

namespace Platform {

// Where the drive table lives. Tests and the program set it; until then the
// TARNWICK_DRIVE_TABLE environment variable or a default under /run is used.
// Has no effect on Windows.
void setDriveTableLocation(const std::string& directory);
std::string driveTableLocation();

// The directory that holds a drive's files, or false when the letter has none.
bool driveDirectory(char letter, std::string& out);
// The device or image behind a drive, or false when the letter has none.
bool driveDevice(char letter, std::string& out);

// The first line of the drive's "f:type" or "f:label" file, or false when the
// letter has none. Windows keeps these itself: there both are always false.
bool driveTypeName(char letter, std::string& out);
bool driveLabel(char letter, std::string& out);

// Turns a program path into one the system's file calls take. A drive letter
// the table does not know fails like a missing drive: false, with the
// system's "no such file" error set. ".." never climbs above a drive's root.
// A path without a drive letter only has its backslashes turned into slashes.
bool hostPath(const char* path, std::string& out);

} // namespace Platform
