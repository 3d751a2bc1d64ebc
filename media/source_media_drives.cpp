// The drive side of the source: which letters are CD/DVD drives and what
// their volumes hold. The work is done by the drive enumeration.

#include "devices/drive_enumeration.h"
#include "media/source_media.h"

bool SourceMedia::FindDrives() { return Devices::FindDrives(isOpticalDrive); }

std::string SourceMedia::VolumeName() { return Devices::VolumeName(driveLetter); }

int64_t SourceMedia::UsedBytes(char letter) { return Devices::UsedBytes(letter); }
