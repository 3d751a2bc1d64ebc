#pragma once
// The BIOS path: SYSLINUX written to the key's boot record and root by the
// installer, and on a multi-image key the menu in the root. The root's menu
// is the one every path's menu leads to: its entry is what makes an image
// part of the key.

#include "devices/boot_path.h"

namespace Devices {

class BiosBootPath : public BootPath {
public:
  using BootPath::BootPath;
  // Runs the installer (TargetKey::InstallBootLoader).
  bool installLoader() override;
  bool installMenu() override;
  // Every key has had this path: nothing to mend.
  bool mend() override;
  // Appends the entry (and for CreateKey the timeout block) to the root's
  // syslinux.cfg; false when it is not there or not every byte could be
  // written.
  bool addEntry(const ImageEntry& entry) override;
};

} // namespace Devices
