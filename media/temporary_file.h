#pragma once
// A unique name for a temporary file, for readers that need a file on disk
// holding something taken out of an image. No file is made here.

#include "common/base/string.h"

class TemporaryFile {
public:
  // The name is "file" and a unique part in the temporary folder, with "."
  // and `extension` appended when that is not empty. The path stays empty
  // when no name could be had.
  TemporaryFile(const Common::string& extension, bool deleteWhenDestroyed);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const Common::string& path() const { return path_; }

private:
  Common::string path_;
  bool deleteWhenDestroyed_;
};
