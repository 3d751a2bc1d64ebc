#include "devices/uefi_boot_path.h"

#include "devices/boot_menu_entry.h"
#include "devices/target_key.h"

namespace Devices {

bool UefiBootPath::installLoader() {
  return copyFiles(BootFiles::Path::Uefi, BootFiles::Keys::Every, TargetKey::UefiLoader);
}

bool UefiBootPath::installMenu() { return copyFiles(BootFiles::Path::Uefi, BootFiles::Keys::Multi); }

bool UefiBootPath::leadToMenuFile(const std::string& directory, const std::string& configFile) {
  // An entry without a menu file of its own has nothing to lead to.
  if (directory.empty() || configFile.empty())
    return true;
  const std::string folder = keyPath(std::string(TargetKey::UefiBootFolder) + "\\" + directory);
  if (!files().createDirectory(folder))
    return failedAt(folder);
  const std::string file = folder + "\\" + configFile;
  if (!files().writeFile(file, "INCLUDE /" + directory + "/" + configFile + "\n", KeyFiles::Write::WholeFile))
    return failedAt(file);
  return true;
}

bool UefiBootPath::addEntry(const ImageEntry& entry) {
  bool directory = false;
  if (!files().attributes(keyPath(TargetKey::UefiMenuConfig), directory))
    return true;
  return leadToMenuFile(entry.directory, entry.configFile);
}

bool UefiBootPath::mend() {
  bool directory = false;
  if (files().attributes(keyPath(TargetKey::UefiLoader), directory)) {
    // The loader's name taken by a folder: the path cannot be given.
    if (directory)
      key_.bootStepFailure = keyPath(TargetKey::UefiLoader);
    return !directory;
  }
  std::string menu;
  if (!files().readFile(keyPath(TargetKey::RootMenu), menu))
    return failedAt(keyPath(TargetKey::RootMenu));
  // The loader comes last of all, once the menu and every entry's way are
  // there: until then the key is one the next run mends again.
  if (!installMenu())
    return false;
  // The menu was read from the key: only entries whose names stay in their
  // own place are followed, and the others are named for the person.
  const BootMenuEntry::MenuEntries read = BootMenuEntry::readMenu(menu);
  key_.skippedMenuLines.insert(key_.skippedMenuLines.end(), read.refused.begin(), read.refused.end());
  for (const auto& entry : read.entries)
    if (!leadToMenuFile(entry.directory, entry.configFile))
      return false;
  return installLoader();
}

} // namespace Devices
