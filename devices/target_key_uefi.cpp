#include "devices/target_key.h"

#include <iterator>

namespace {

// How the root menu names an entry's menu file: "APPEND dir/file.cfg
// mainmenu.cfg" (see AddBootMenuEntry). Gives the two names of such a line.
bool entryMenuFile(const std::string& line, std::string& directory, std::string& configFile) {
  const std::string prefix = "APPEND ", suffix = " mainmenu.cfg";
  if (line.size() <= prefix.size() + suffix.size() || line.compare(0, prefix.size(), prefix) != 0 ||
      line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string path = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
  const size_t slash = path.find('/');
  if (slash == 0 || slash == std::string::npos || path.find_first_of(" /", slash + 1) != std::string::npos)
    return false;
  directory = path.substr(0, slash);
  configFile = path.substr(slash + 1);
  return true;
}

} // namespace

bool TargetKey::copyUefiFiles(const UefiFile* first, const UefiFile* last) {
  Devices::KeyFiles& files = platform_.files;
  if (!files.createDirectory(keyPath("EFI")) || !files.createDirectory(keyPath(UefiBootFolder)))
    return false;
  const std::string directory = files.programDirectory() + "\\" + UefiFolder + "\\";
  for (const UefiFile* file = first; file != last; ++file) {
    const std::string destination = keyPath(file->destination);
    if (!files.copyFile(directory + file->source, destination))
      return false;
    files.setNormalAttributes(destination);
  }
  return true;
}

bool TargetKey::InstallUefiBootLoader() {
  return copyUefiFiles(std::begin(UefiLoaderFiles), std::end(UefiLoaderFiles));
}

bool TargetKey::InstallUefiMenuFiles() {
  return copyUefiFiles(std::begin(UefiMenuFiles), std::end(UefiMenuFiles));
}

bool TargetKey::addUefiEntry(const std::string& directory, const std::string& configFile) {
  // An entry without a menu file of its own has nothing to lead to.
  if (directory.empty() || configFile.empty())
    return true;
  Devices::KeyFiles& files = platform_.files;
  const std::string folder = keyPath(std::string(UefiBootFolder) + "\\" + directory);
  return files.createDirectory(folder) &&
         files.writeFile(folder + "\\" + configFile, "INCLUDE /" + directory + "/" + configFile + "\n");
}

bool TargetKey::MendUefiPath() {
  Devices::KeyFiles& files = platform_.files;
  bool directory = false;
  if (files.attributes(keyPath(UefiLoaderFiles[0].destination), directory))
    return !directory;
  std::string menu;
  if (!files.readFile(keyPath("syslinux.cfg"), menu) || !InstallUefiBootLoader() || !InstallUefiMenuFiles())
    return false;
  size_t start = 0;
  while (start < menu.size()) {
    size_t end = menu.find('\n', start);
    if (end == std::string::npos)
      end = menu.size();
    std::string line = menu.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::string entryDirectory, configFile;
    if (entryMenuFile(line, entryDirectory, configFile) && !addUefiEntry(entryDirectory, configFile))
      return false;
    start = end + 1;
  }
  return true;
}
