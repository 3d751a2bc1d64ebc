#pragma once
// Finding the CD/DVD drives and measuring volumes. SourceMedia holds the
// per-letter table and the selected letter; these do the work for it:
//
//   bool SourceMedia::FindDrives() { return Devices::FindDrives(isOpticalDrive); }
//   std::string SourceMedia::VolumeName() { return Devices::VolumeName(driveLetter); }
//   int64_t SourceMedia::UsedBytes(char letter) { return Devices::UsedBytes(letter); }

#include <cstdint>
#include <string>

namespace Devices {

// Rewrites all 26 entries (index 0 is A:): true for each existing drive letter
// whose drive type is CD/DVD, whether or not it holds a disc. Always true.
bool FindDrives(bool (&isOpticalDrive)[26]);

// The volume label of a drive; empty when the drive holds no medium, has no
// label or cannot be read. Never makes the system ask for a disc.
std::string VolumeName(char letter);

// Bytes in use on a drive's volume: its size less the bytes free to us (for a
// CD/DVD, whose free bytes are 0, the size of the disc's volume); -1, with the
// system's error kept, when the volume's space cannot be asked (no medium, no
// such drive). 0 is a measure: an empty volume.
int64_t UsedBytes(char letter);

// Whether what was written to a drive's volume is on its medium, written
// there now; false, with the system's error kept, when it could not be.
bool VolumeFlushed(char letter);

} // namespace Devices
