#pragma once
// A temporary file for readers that need a file on disk holding something
// taken out of an image: made new for us alone, written once, and removed
// afterwards when the caller asks.

#include <cstdint>

#include "common/base/string.h"

namespace Platform {
struct File;
}

class TemporaryFile {
public:
  // Makes a new empty file in the temporary folder named "file", a unique
  // part and, when `extension` is not empty, "." and the extension. It is
  // made under that very name and only when nothing had the name, so no file
  // or link that someone put there in advance is ever written through. The
  // path stays empty when no file could be made.
  TemporaryFile(const Common::string& extension, bool deleteWhenDestroyed);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const Common::string& path() const { return path_; }
  // Writes the bytes into the file and closes it; true only when every byte
  // arrived. Once only: the file is closed afterwards, whatever happened.
  bool write(const char* bytes, uint64_t length);

private:
  Common::string path_;
  Platform::File* file_;
  bool deleteWhenDestroyed_;
};
