/*
 * Holds one open file from construction until write or the destructor closes it; path_ outlives
 * the handle, so the file can still be deleted by name.
 */
#include "media/temporary_file.h"

#include "platform/file_system.h"
#include "platform/temporary_name.h"

#include <string>

TemporaryFile::TemporaryFile(const Common::string& extension, bool deleteWhenDestroyed)
    : file_(nullptr), deleteWhenDestroyed_(deleteWhenDestroyed) {
  std::string name;
  file_ = Platform::createTemporaryFile("tmp", "file", extension.c_str(), name);
  if (file_)
    path_ = name.c_str();
}

TemporaryFile::~TemporaryFile() {
  if (file_)
    Platform::closeFile(file_);
  if (deleteWhenDestroyed_ && !path_.empty())
    Platform::deleteFile(path_.c_str()); // nothing to do about a failure here
}

bool TemporaryFile::write(const char* bytes, uint64_t length) {
  if (!file_)
    return false;
  bool written = Platform::writeFile(file_, bytes, length);
  bool closed = Platform::closeFile(file_);
  // Cleared even after a failed write or close, so the destructor doesn't close the handle again
  // and a second write returns false.
  file_ = nullptr;
  return written && closed;
}
