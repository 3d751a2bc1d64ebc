#pragma once
// The file services the boot-menu steps use, on program paths ("E:\syslinux.cfg",
// "E:\img1"). One interface, so that a test can put a key's root anywhere
// and say how much space it has.

#include <cstdint>
#include <string>

namespace Devices {

class KeyFiles {
public:
  virtual ~KeyFiles() = default;

  // Where the files that ship with the program sit.
  virtual std::string programDirectory() = 0;
  // Copies a file, replacing one already at `destination`.
  virtual bool copyFile(const std::string& source, const std::string& destination) = 0;
  // No read-only, hidden or system mark stays on the file.
  virtual void setNormalAttributes(const std::string& path) = 0;
  // Something is at `path`; `directory` says whether it is a directory.
  virtual bool attributes(const std::string& path, bool& directory) = 0;
  // The free bytes of the volume whose root is `root` that we may use.
  virtual bool freeBytesToCaller(const std::string& root, uint64_t& bytes) = 0;
  // Makes a directory; true also when one is there already.
  virtual bool createDirectory(const std::string& path) = 0;
  // A whole file's bytes; false when it cannot be read.
  virtual bool readFile(const std::string& path, std::string& bytes) = 0;
  // Writes `bytes` as the whole file, made or emptied first, or appends
  // them to an existing file, which is then never created here. False when
  // the file cannot be opened or not every byte reached it.
  enum class Write { WholeFile, AppendToExisting };
  virtual bool writeFile(const std::string& path, const std::string& bytes, Write how) = 0;
  // Removes a file, or a directory with everything below it; true also when
  // nothing is there.
  virtual bool removeTree(const std::string& path) = 0;
};

// The system's files, through the platform door.
KeyFiles& systemKeyFiles();

} // namespace Devices
