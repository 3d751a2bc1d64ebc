#pragma once
// Our own FAT32 format, for volumes the system's format service refuses
// (Windows makes no FAT32 above 32 GiB). It lays out the whole file system
// on a raw volume: the boot sector and its backup, the FSInfo sector and its
// backup, the FATs, the root directory's cluster and the volume label, with
// the layout of common/fat/fat32_layout.h. It reports as the system's
// service does, progress events and one end event, so that a caller waits
// for it the same way.

#include "common/fat/fat32_layout.h"
#include "platform/format_service.h"
#include "platform/raw_volume.h"

#include <string>

namespace Common {

// The label as a FAT directory entry holds it: at most 11 characters, upper
// case, with the characters FAT forbids made '_', padded with spaces; empty
// for an empty label.
std::string fat32Label(const std::string& label);

// Writes a FAT32 file system over the whole volume. `serial` becomes the
// volume's serial number. True when every sector was written and reached
// the medium; the end event says the same. `layout` receives the layout
// used.
bool writeFat32FileSystem(Platform::RawVolume& volume, const std::string& label, uint32_t serial,
                          const Platform::FormatListener& listener, Fat32Layout& layout);

} // namespace Common
