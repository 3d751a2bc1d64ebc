#pragma once
// One way a machine starts the key (BIOS, UEFI, ...). The key holds one of
// each, in the order of Devices::BootFiles::Path, and runs each step on
// every path in turn: a new key gets each path's loader, a new multi-image
// key each path's menu, a key made before a path existed is mended before an
// image is added to it, and each added image gets its entry on each path.
// A path's files are listed in resources/boot_files.txt; its class says what
// else the path does.

#include "devices/boot_files.h"
#include "devices/key_files.h"
#include "devices/task_mode.h"

#include <memory>
#include <string>
#include <vector>

class TargetKey;

namespace Devices {

// An image's entry in the key's menus.
struct ImageEntry {
  std::string directory;
  std::string title;
  // Its menu file in its folder; empty for an image without one.
  std::string configFile;
  // CreateKey: the entry is also the menu's default, after `timeout`.
  TaskMode taskMode;
  std::string timeout;
};

class BootPath {
public:
  explicit BootPath(TargetKey& key) : key_(key) {}
  virtual ~BootPath() = default;
  BootPath(const BootPath&) = delete;
  BootPath& operator=(const BootPath&) = delete;

  // Each step is false when the key could not be written, with where it
  // stopped in the key's bootStepFailure.
  // A new key, after its format: what every key of the path needs.
  virtual bool installLoader() = 0;
  // A new multi-image key: the path's menu.
  virtual bool installMenu() = 0;
  // A multi-image key, before an image is added: a key made before the
  // path existed gets it, for the images it holds.
  virtual bool mend() = 0;
  // The image's entry in the path's menu.
  virtual bool addEntry(const ImageEntry& entry) = 0;

protected:
  // What a path does on the selected key, through the key.
  KeyFiles& files();
  std::string keyPath(const std::string& name) const;
  // Records that writing `path` failed, with the system's reason; false.
  bool failedAt(const std::string& path);
  // Copies the path's files that keys of `keys` get, `last` (a file on the
  // key, or null) after all the others.
  bool copyFiles(BootFiles::Path path, BootFiles::Keys keys, const char* last = nullptr);

  TargetKey& key_;
};

// The key's boot paths, in the order of BootFiles::Path.
std::vector<std::unique_ptr<BootPath>> makeBootPaths(TargetKey& key);

} // namespace Devices
