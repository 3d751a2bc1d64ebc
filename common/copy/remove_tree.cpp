#include "common/filesystem.h"

#include "platform/file_system.h"

namespace Common::Filesystem {

bool removeFile(string path) {
  collapseDoubledBackslashes(path);
  return Platform::deleteFile(path.c_str());
}

bool removeDirectory(string path) {
  ensureTrailingBackslash(path);
  collapseDoubledBackslashes(path);
  return Platform::removeDirectory(path.c_str());
}

bool removeTree(string path) {
  path.replaceAll("\\", "/");
  path.replaceAll("//", "/");
  // An empty path would become the root of the current drive below and
  // take the whole drive with it.
  if (path.empty())
    return false;
  if (isFile(path))
    return removeFile(path);
  // What cannot be removed below stays; the final removal of this directory
  // then fails and tells the caller.
  for (const string& name : listDirectories(path))
    removeTree(path + "/" + name + "/");
  for (const string& name : listFiles(path))
    removeFile(path + "/" + name);
  return removeDirectory(path);
}

} // namespace Common::Filesystem
