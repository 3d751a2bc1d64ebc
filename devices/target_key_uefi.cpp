#include "devices/target_key.h"

#include "devices/boot_menu_entry.h"

bool TargetKey::addUefiEntry(const std::string& directory, const std::string& configFile) {
  // An entry without a menu file of its own has nothing to lead to.
  if (directory.empty() || configFile.empty())
    return true;
  Devices::KeyFiles& files = platform_.files;
  const std::string folder = keyPath(std::string(UefiBootFolder) + "\\" + directory);
  if (!files.createDirectory(folder))
    return failedAt(folder);
  const std::string file = folder + "\\" + configFile;
  if (!files.writeFile(file, "INCLUDE /" + directory + "/" + configFile + "\n"))
    return failedAt(file);
  return true;
}

bool TargetKey::MendUefiPath() {
  Devices::KeyFiles& files = platform_.files;
  skippedMenuLines.clear();
  bool directory = false;
  if (files.attributes(keyPath(UefiLoader), directory)) {
    // The loader's name taken by a folder: the path cannot be given.
    if (directory)
      bootStepFailure = keyPath(UefiLoader);
    return !directory;
  }
  std::string menu;
  if (!files.readFile(keyPath(RootMenu), menu))
    return failedAt(keyPath(RootMenu));
  // The loader comes last of all, once the menu and every entry's way are
  // there: until then the key is one the next run mends again.
  if (!InstallUefiMenuFiles())
    return false;
  // The menu was read from the key: only entries whose names stay in their
  // own place are followed, and the others are named for the person.
  const Devices::BootMenuEntry::MenuEntries read = Devices::BootMenuEntry::readMenu(menu);
  skippedMenuLines = read.refused;
  for (const auto& entry : read.entries)
    if (!addUefiEntry(entry.directory, entry.configFile))
      return false;
  return InstallUefiBootLoader();
}
