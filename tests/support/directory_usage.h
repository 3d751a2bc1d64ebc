#pragma once
// Bytes in use on a drive that is a test's directory: the sizes of the files
// below it, which is what a creation script adds to a key. Where disc and
// key are directories on one file system, the system's own measure would
// give both the same number.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/drive_table.h"
#include "platform/system_error.h"
#include "transfer/volume_usage.h"

namespace TestSupport {

class DirectoryUsage : public VolumeUsage {
public:
  int64_t UsedBytes(char letter) override {
    std::string dir;
#ifdef _WIN32
    dir = std::string(1, letter) + ":\\";
#else
    if (!Platform::driveDirectory(letter, dir))
      return -1;
#endif
    std::error_code error;
    int64_t bytes = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_regular_file(error))
        bytes += static_cast<int64_t>(it->file_size(error));
    return bytes;
  }
  // The files are counted where they are; nothing lies between, unless a
  // test says the flush fails with `flushError` (a key pulled out).
  bool Flushed(char) override {
    if (flushError == 0)
      return true;
    Platform::setLastSystemError(flushError);
    return false;
  }
  int flushError = 0;
};

} // namespace TestSupport
