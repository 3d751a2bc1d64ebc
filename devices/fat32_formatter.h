#pragma once
// Our own FAT32 format, for volumes the system's format service refuses
// (Windows makes no FAT32 above 32 GB). It lays out the whole file system
// on a raw volume: the boot sector and its backup, the FSInfo sector and its
// backup, both FATs, the root directory's cluster and the volume label, with
// the layout of devices/fat32_layout.h. It reports as the system's service
// does, progress notices and one end notice, so that a caller waits for it
// the same way.

#include "devices/fat32_layout.h"
#include "platform/format_service.h"
#include "platform/raw_volume.h"

#include <string>

namespace Devices {

// The label as a FAT directory entry holds it: at most 11 characters, upper
// case, with the characters FAT forbids made '_', padded with spaces; empty
// for an empty label.
std::string fat32Label(const std::string& label);

// Formats the whole volume. `serial` becomes the volume's serial number.
// True when every sector was written and reached the medium; the end notice
// says the same. `layout` receives the layout used.
bool formatFat32(Platform::RawVolume& volume, const std::string& label, uint32_t serial,
                 Platform::FormatCallbackFunction notify, Fat32Layout& layout);

} // namespace Devices
