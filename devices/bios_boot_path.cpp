/*
 * Gives a key its BIOS start: the installer and the shared copy helper do the setup, and each
 * image is appended to the root menu.
 */
#include "devices/bios_boot_path.h"

#include "devices/boot_menu_entry.h"
#include "devices/target_key.h"

namespace Devices {

bool BiosBootPath::installLoader() { return key_.InstallBootLoader(); }

bool BiosBootPath::installMenu() { return copyFiles(BootFiles::Path::Bios, BootFiles::Keys::Multi); }

bool BiosBootPath::mend() { return true; }

bool BiosBootPath::addEntry(const ImageEntry& entry) {
  std::string text = BootMenuEntry::entryText(entry.directory, entry.title, entry.configFile);
  // Joined to the entry before the one write, so ONTIMEOUT always follows the label it names.
  if (entry.taskMode == CreateKey)
    text += BootMenuEntry::defaultText(entry.directory, entry.timeout);
  if (!files().writeFile(keyPath(TargetKey::RootMenu), text, KeyFiles::Write::AppendToExisting))
    return failedAt(keyPath(TargetKey::RootMenu));
  return true;
}

} // namespace Devices
