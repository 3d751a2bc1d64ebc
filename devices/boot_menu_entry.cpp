#include "devices/boot_menu_entry.h"

#include "common/copy/key_names.h"

namespace Devices::BootMenuEntry {

namespace {

const std::string appendPrefix = "APPEND ";
const std::string appendSuffix = std::string(" ") + MainMenuFile;

// The longest name of one entry a FAT folder holds.
constexpr size_t longestName = 255;

// A name the entry may carry: one that stays in its folder on the key, and
// that the loader reads as one argument (its arguments are split at blanks).
bool plainEntryName(const std::string& name) {
  return name.size() <= longestName && name.find(' ') == std::string::npos && Common::Filesystem::isPlainKeyName(name);
}

} // namespace

std::string entryText(const std::string& directory, const std::string& title, const std::string& configFile) {
  return "\nLABEL " + directory + "\nMENU LABEL " + title + "\nKERNEL vesamenu.c32\n" + appendPrefix + directory + "/" +
         configFile + appendSuffix + "\n";
}

std::string defaultText(const std::string& directory, const std::string& timeout) {
  return "\nTIMEOUT " + timeout + "\nONTIMEOUT " + directory + "\n";
}

std::vector<std::string> lines(const std::string& menu) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < menu.size()) {
    size_t end = menu.find_first_of("\r\n", start);
    if (end == std::string::npos)
      end = menu.size();
    found.push_back(menu.substr(start, end - start));
    // CR LF is one line end.
    start = end + (menu.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return found;
}

Reading readLine(const std::string& line, std::string& directory, std::string& configFile) {
  if (line.size() <= appendPrefix.size() + appendSuffix.size() ||
      line.compare(0, appendPrefix.size(), appendPrefix) != 0 ||
      line.compare(line.size() - appendSuffix.size(), appendSuffix.size(), appendSuffix) != 0)
    return Reading::NotAnEntry;
  const std::string path = line.substr(appendPrefix.size(), line.size() - appendPrefix.size() - appendSuffix.size());
  // A kernel's own arguments ("initrd=/boot/initrd") name no menu file.
  const size_t slash = path.find('/');
  if (slash == std::string::npos || path.find('=') != std::string::npos)
    return Reading::NotAnEntry;
  const std::string folder = path.substr(0, slash), file = path.substr(slash + 1);
  if (!plainEntryName(folder) || !plainEntryName(file))
    return Reading::Refused;
  directory = folder;
  configFile = file;
  return Reading::Entry;
}

MenuEntries readMenu(const std::string& menu) {
  MenuEntries read;
  for (const std::string& line : lines(menu)) {
    std::string directory, configFile;
    switch (readLine(line, directory, configFile)) {
    case Reading::Entry:
      read.entries.push_back({directory, configFile});
      break;
    case Reading::Refused:
      read.refused.push_back(line);
      break;
    case Reading::NotAnEntry:
      break;
    }
  }
  return read;
}

} // namespace Devices::BootMenuEntry
