#pragma once
// The UEFI (x86-64) path beside the BIOS one: SYSLINUX's UEFI loader as the
// removable-media loader in EFI\BOOT, on every key. It reads the
// syslinux.cfg of its own folder first and works in that folder, where a
// multi-image key's menu (whose entries name vesamenu.c32 and their menu
// files by relative names) finds the text menu under the menu module's name
// and a file leading to each menu file of the root.

#include "devices/boot_path.h"

namespace Devices {

class UefiBootPath : public BootPath {
public:
  using BootPath::BootPath;
  // The loader goes last of its files: it is what tells that a key has the
  // path, so a run cut short leaves a key the next one mends.
  bool installLoader() override;
  bool installMenu() override;
  // A multi-image key without the loader gets the path: the menu files, the
  // file that leads to each entry's menu file, then the loader. The BIOS
  // files are not touched. A key whose loader's name is taken by a folder
  // cannot be given it. Lines shaped as entries whose names would lead
  // outside their place are not followed; they are added to the key's
  // skippedMenuLines for the person to be told.
  bool mend() override;
  // On a key with the UEFI menu, the file in EFI\BOOT that leads it to the
  // entry's menu file, named as the entry names it.
  bool addEntry(const ImageEntry& entry) override;

private:
  bool leadToMenuFile(const std::string& directory, const std::string& configFile);
};

} // namespace Devices
