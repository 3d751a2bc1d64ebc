/*
 * Does the key's file work on the real system through the Platform calls. Most methods pass
 * straight through; those that read, write, create or remove add checks so that true means the
 * whole job was done. The class holds no state, and systemKeyFiles hands out its one instance.
 */
#include "devices/key_files.h"

#include "common/copy/filesystem.h"
#include "platform/file_system.h"
#include "platform/program_directory.h"
#include "platform/volumes.h"

namespace Devices {

namespace {

class SystemKeyFiles : public KeyFiles {
public:
  std::string programDirectory() override { return Platform::programDirectory(); }

  bool copyFile(const std::string& source, const std::string& destination) override {
    return Platform::copyFile(source.c_str(), destination.c_str());
  }

  void setNormalAttributes(const std::string& path) override { Platform::setNormalAttributes(path.c_str()); }

  bool attributes(const std::string& path, bool& directory) override {
    return Platform::fileAttributes(path.c_str(), directory);
  }

  bool freeBytesToCaller(const std::string& root, uint64_t& bytes) override {
    uint64_t total = 0;
    return Platform::diskFreeSpace(root.c_str(), bytes, total);
  }

  bool createDirectory(const std::string& path) override {
    bool directory = false;
    // A folder that is already there counts as created, but a file of that name does not.
    return Platform::createDirectory(path.c_str()) || (Platform::fileAttributes(path.c_str(), directory) && directory);
  }

  bool readFile(const std::string& path, std::string& bytes) override {
    Platform::File* file = Platform::openFile(path.c_str(), Platform::OpenMode::Read);
    if (!file)
      return false;
    bytes.clear();
    char buffer[4096];
    int64_t got = 0;
    // The loop ends on 0 at the end of the file or on a negative result for an error, which the
    // test of `got` below tells apart. After an error `bytes` may hold part of the file.
    while ((got = Platform::readFile(file, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<size_t>(got));
    return Platform::closeFile(file) && got == 0;
  }

  bool writeFile(const std::string& path, const std::string& bytes, Write how) override {
    Platform::File* file = Platform::openFile(
        path.c_str(), how == Write::AppendToExisting ? Platform::OpenMode::AppendExisting : Platform::OpenMode::Truncate);
    if (!file)
      return false;
    bool written = Platform::writeFile(file, bytes.data(), bytes.size());
    // Closing comes first in the condition, so a failed write cannot skip it and leave the file
    // open.
    return Platform::closeFile(file) && written;
  }

  bool removeTree(const std::string& path) override {
    bool directory = false;
    // A path whose attributes cannot be read is taken as absent, and nothing to remove is a
    // success.
    if (!Platform::fileAttributes(path.c_str(), directory))
      return true;
    return Common::Filesystem::removeTree(Common::string(path.c_str()));
  }
};

} // namespace

KeyFiles& systemKeyFiles() {
  static SystemKeyFiles files;
  return files;
}

} // namespace Devices
