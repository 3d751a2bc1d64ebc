#pragma once
// Drive letters and the volumes behind them. Every operation takes a drive's
// root path, "%c:\", the way the Windows calls do; elsewhere the drive table
// (platform/drive_table.h) says what a letter is.

#include <cstdint>
#include <string>

namespace Platform {

// The Windows drive type numbers; the wizard only tells CdRom from the rest.
enum class DriveType : uint32_t {
  Unknown = 0,
  NoRootDirectory = 1,
  Removable = 2,
  Fixed = 3,
  Remote = 4,
  CdRom = 5,
  RamDisk = 6,
};

// Bit i is set when drive letter A + i exists.
uint32_t logicalDrives();

DriveType driveType(const char* rootPath);

// Asks the system not to show a dialog when a drive holds no medium; stays in
// force for the rest of the process.
void failCriticalErrorsSilently();

// The volume's label (possibly empty), or false when the volume cannot be
// read, for one because the drive holds no medium.
bool volumeLabel(const char* rootPath, std::string& label);

// Free bytes the caller may use and the volume's total size; false when the
// volume cannot be asked.
bool diskFreeSpace(const char* rootPath, uint64_t& freeBytesToCaller, uint64_t& totalBytes);

// Writes to the volume's medium what the system still holds of it in its
// cache; false, with the system's error kept, when that fails (the medium
// went away under it) or the volume cannot be reached. Bytes in use asked
// before would count files that never reach the medium.
bool flushVolume(const char* rootPath);

} // namespace Platform
