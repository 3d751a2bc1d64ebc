#include "media/temporary_file.h"

#include "platform/file_system.h"
#include "platform/temporary_name.h"

#include <string>

TemporaryFile::TemporaryFile(const Common::string& extension, bool deleteWhenDestroyed)
    : deleteWhenDestroyed_(deleteWhenDestroyed) {
  std::string name;
  if (!Platform::temporaryFileName("tmp", "file", name))
    return;
  path_ = name.c_str();
  if (!extension.empty())
    path_ += "." + extension;
}

TemporaryFile::~TemporaryFile() {
  if (deleteWhenDestroyed_ && !path_.empty())
    Platform::deleteFile(path_.c_str()); // nothing to do about a failure here
}
