#pragma once
// Drive letters and the paths that name them.
//
// The program speaks in drive-letter paths ("F:\usb\x.xml", "F:/img1/",
// "\\.\F:"). On Windows those go to the system unchanged. Elsewhere a drive
// table maps each letter to a host directory and, for a disk or volume, to a
// device or image file. The table is a directory of symlinks named after the
// letters: "f:" points at the drive's directory and "f::" at its device.
//
// Two small text files beside a letter's entries say what Windows would tell
// about the drive: "f:type" holds "cdrom", "removable" or "fixed" (a letter
// without one is a fixed disk) and "f:label" holds the volume label (a letter
// without one has an empty label); only their first line counts. A drive
// without a medium, such as a CD/DVD drive without a disc, keeps its "f:"
// entry but points it at a directory that does not exist.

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
