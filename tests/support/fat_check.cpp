/*
 * Runs fsck.fat read-only on a device node and keeps the lines of its report that count as
 * findings.
 */
#ifdef __linux__

#include "tests/support/fat_check.h"

#include "devices/boot_menu_entry.h"
#include "tests/support/loop_device.h"

namespace TestSupport {

std::string fsckFindings(const std::string& node) {
  std::string report = output("fsck.fat -n " + node + " 2>&1");
  std::string findings;
  bool inBackupReport = false;
  for (const std::string& line : Devices::BootMenuEntry::lines(report)) {
    if (line.rfind("There are differences between boot sector and its backup.", 0) == 0) {
      inBackupReport = true;
      continue;
    }
    if (inBackupReport) {
      // The closing line is dropped as well, because the flag is cleared only after that line has
      // been compared.
      inBackupReport = line != "  Not automatically fixing this.";
      continue;
    }
    if (line.rfind("fsck.fat ", 0) == 0 || line.rfind(node + ": ", 0) == 0)
      continue;
    findings += line + "\n";
  }
  return findings;
}

} // namespace TestSupport

#endif
