#include "devices/target_key.h"

#include <initializer_list>

namespace {

// The image's menu entry and, on a new key, the block that makes it the
// default. Lines end in a line feed alone; the values go in as they are.
constexpr const char* menuEntryFormat = "\nLABEL %s\nMENU LABEL %s\nKERNEL vesamenu.c32\nAPPEND %s/%s mainmenu.cfg\n";
constexpr const char* timeoutFormat = "\nTIMEOUT %s\nONTIMEOUT %s\n";

// Puts the values in place of each "%s" of the format, in order. The values
// themselves are never read as formats.
std::string fillIn(const char* format, std::initializer_list<std::string> values) {
  std::string out;
  auto value = values.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && value != values.end()) {
      out += *value++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

} // namespace

std::string TargetKey::keyPath(const std::string& name) const { return std::string(1, selectedLetter) + ":\\" + name; }

bool TargetKey::InstallMultiBootFiles() {
  Devices::KeyFiles& files = platform_.files;
  std::string directory = files.programDirectory();
  auto copy = [&](const char* name) {
    std::string destination = keyPath(name);
    if (!files.copyFile(directory + "\\" + name, destination))
      return false;
    files.setNormalAttributes(destination);
    return true;
  };
  for (const char* name : MenuFiles)
    if (!copy(name))
      return false;
  // The menu module does not start without its two library modules.
  for (const char* name : MenuModules)
    if (!copy(name))
      return false;
  return true;
}

bool TargetKey::AddBootMenuEntry(const std::string& directory, const std::string& title, const std::string& configFile,
                                 TaskMode taskMode, const std::string& timeout) {
  std::string text = fillIn(menuEntryFormat, {directory, title, directory, configFile});
  if (taskMode == CreateKey)
    text += fillIn(timeoutFormat, {timeout, directory});
  if (!platform_.files.appendToExistingFile(keyPath("syslinux.cfg"), text))
    return false;
  // The UEFI menu shows the same entry; it needs the way to its menu file.
  bool directoryFound = false;
  if (!platform_.files.attributes(keyPath(UefiMenuFiles[0].destination), directoryFound))
    return true;
  return addUefiEntry(directory, configFile);
}

bool TargetKey::IsMultiBootKey() {
  bool directory = false;
  return platform_.files.attributes(keyPath("nwmboot.cfg"), directory) && !directory;
}

bool TargetKey::HasImageDirectory(const std::string& name) {
  bool directory = false;
  return platform_.files.attributes(keyPath(name), directory) && directory;
}

uint32_t TargetKey::FreeSpaceMB() {
  uint64_t bytes = 0;
  if (!platform_.files.freeBytesToCaller(keyPath(""), bytes))
    return 0;
  return static_cast<uint32_t>(bytes >> 20);
}
