#include "common/filesystem.h"

#include "platform/file_system.h"

namespace Common::Filesystem {

bool createDirectories(string path) {
  path.replaceAll("/", "\\");
  collapseDoubledBackslashes(path);
  ensureTrailingBackslash(path);
  if (path == "\\")
    return true;

  // The parent keeps a backslash after each piece: E:\a\b\ has the parent E:\a\.
  list<string> pieces = path.split("\\");
  pieces.pop_back();
  pieces.pop_back();
  string parent;
  for (const string& piece : pieces)
    parent += piece + "\\";

  if (!parent.empty() && !isDirectory(parent) && !createDirectories(parent))
    return false;
  // Something may already be there; only what exists afterwards counts.
  Platform::createDirectory(path.c_str());
  return isDirectory(path);
}

} // namespace Common::Filesystem
