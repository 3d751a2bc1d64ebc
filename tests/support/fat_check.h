#pragma once
// What fsck.fat finds wrong with a FAT volume on a device. Linux only.

#include <string>

namespace TestSupport {

// One finding per line, empty when nothing. SYSLINUX's installer writes the
// boot sector and leaves its backup as it was, which fsck reports and which
// harms nothing: that report is left out.
std::string fsckFindings(const std::string& node);

} // namespace TestSupport
