#include "devices/target_key.h"

#include <set>

bool TargetKey::copyBootFiles(Devices::BootFiles::Path path, Devices::BootFiles::Keys keys) {
  Devices::KeyFiles& files = platform_.files;
  const std::string directory = files.programDirectory() + "\\";
  std::set<std::string> folders;
  auto copy = [&](const Devices::BootFiles::File& file) {
    const std::string onKey = file.onKey;
    // Each folder the file goes in, from the root down, made once a run.
    for (std::size_t end = onKey.find('\\'); end != std::string::npos; end = onKey.find('\\', end + 1)) {
      const std::string folder = onKey.substr(0, end);
      if (folders.insert(folder).second && !files.createDirectory(keyPath(folder)))
        return failedAt(keyPath(folder));
    }
    const std::string destination = keyPath(onKey);
    if (!files.copyFile(directory + file.besideProgram, destination))
      return failedAt(destination);
    files.setNormalAttributes(destination);
    return true;
  };
  // The loader is what tells that a key has the UEFI path (MendUefiPath): it
  // goes last, so that a run cut short leaves a key the next one mends.
  const Devices::BootFiles::File* loader = nullptr;
  for (const Devices::BootFiles::File& file : Devices::BootFiles::All) {
    if (file.path != path || file.keys != keys)
      continue;
    if (std::string(file.onKey) == UefiLoader)
      loader = &file;
    else if (!copy(file))
      return false;
  }
  return !loader || copy(*loader);
}

bool TargetKey::InstallMultiBootFiles() {
  return copyBootFiles(Devices::BootFiles::Path::Bios, Devices::BootFiles::Keys::Multi);
}

bool TargetKey::InstallUefiBootLoader() {
  return copyBootFiles(Devices::BootFiles::Path::Uefi, Devices::BootFiles::Keys::Every);
}

bool TargetKey::InstallUefiMenuFiles() {
  return copyBootFiles(Devices::BootFiles::Path::Uefi, Devices::BootFiles::Keys::Multi);
}
