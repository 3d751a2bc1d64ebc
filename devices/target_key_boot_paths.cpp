/*
 * Copies the boot files from beside the program to the key, and runs each boot step over paths_ in
 * turn, stopping at the first path that fails. Each step first clears installerFailed_, so that
 * BootStepFailureDetails does not report an earlier installer failure as this step's.
 */
#include "devices/target_key.h"

#include "devices/program_output.h"

#include <set>

bool TargetKey::copyBootFiles(Devices::BootFiles::Path path, Devices::BootFiles::Keys keys, const char* last) {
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
  const Devices::BootFiles::File* deferred = nullptr;
  for (const Devices::BootFiles::File& file : Devices::BootFiles::All) {
    if (file.path != path || file.keys != keys)
      continue;
    // The match is exact, case included. A null last defers nothing, and the files then go in
    // table order.
    if (last && std::string(file.onKey) == last)
      deferred = &file;
    else if (!copy(file))
      return false;
  }
  // Reached only when the other files are all copied. If the table holds no file for this path and
  // keys, the result is true with nothing copied.
  return !deferred || copy(*deferred);
}

// The enum's value is the index, so paths_ must keep the order of BootFiles::Path.
Devices::BootPath& TargetKey::BootPathOf(Devices::BootFiles::Path path) {
  return *paths_[static_cast<std::size_t>(path)];
}

bool TargetKey::InstallBootLoaders() {
  installerFailed_ = false;
  for (const auto& path : paths_)
    if (!path->installLoader())
      return false;
  return true;
}

bool TargetKey::InstallBootMenus() {
  installerFailed_ = false;
  for (const auto& path : paths_)
    if (!path->installMenu())
      return false;
  return true;
}

bool TargetKey::MendBootPaths() {
  installerFailed_ = false;
  // Cleared once here because a path's mend may append its refused lines to those already there.
  skippedMenuLines.clear();
  for (const auto& path : paths_)
    if (!path->mend())
      return false;
  return true;
}

bool TargetKey::AddBootMenuEntry(const std::string& directory, const std::string& title, const std::string& configFile,
                                 TaskMode taskMode, const std::string& timeout) {
  installerFailed_ = false;
  const Devices::ImageEntry entry{directory, title, configFile, taskMode, timeout};
  // Goes from the last path to the first, unlike the other steps: if a later path fails, the
  // earlier ones have not been given the entry.
  for (auto path = paths_.rbegin(); path != paths_.rend(); ++path)
    if (!(*path)->addEntry(entry))
      return false;
  return true;
}

std::vector<std::string> TargetKey::BootStepFailureDetails() const {
  // The installer's own output comes before a recorded path, and neither gives an empty list.
  if (installerFailed_)
    return Devices::outputLines(installerOutput);
  if (bootStepFailure.empty())
    return {};
  return {bootStepFailure};
}
