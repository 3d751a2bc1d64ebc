#include "common/copy/filesystem.h"

#include "platform/file_system.h"

namespace Common::Filesystem {

namespace {

list<string> listEntries(string directory, bool directories) {
  prepareDirectoryPath(directory);
  list<string> names;
  Platform::DirectoryEntry entry;
  Platform::DirectorySearch* search = Platform::findFirstEntry(directory.c_str(), entry);
  if (!search)
    return names;
  do {
    if (entry.directory == directories)
      names.push_back(string(entry.name.c_str(), entry.name.size()));
  } while (Platform::findNextEntry(search, entry));
  Platform::findClose(search);
  return names;
}

} // namespace

bool isDirectory(const string& path) {
  if (path.empty())
    return true;
  bool directory = false;
  return Platform::fileAttributes(path.c_str(), directory) && directory;
}

bool isFile(const string& path) {
  Platform::File* file = Platform::openFile(path.c_str(), Platform::OpenMode::Read);
  if (!file)
    return false;
  Platform::closeFile(file);
  return true;
}

uint64_t fileSize(const string& path) {
  Platform::File* file = Platform::openFile(path.c_str(), Platform::OpenMode::Read);
  if (!file)
    return 0;
  int64_t size = Platform::fileLength(file);
  Platform::closeFile(file);
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

void ensureTrailingBackslash(string& path) {
  if (path.empty() || path[path.length() - 1] != '\\')
    path += "\\";
}

void collapseDoubledBackslashes(string& path) { path.replaceAll("\\\\", "\\"); }

void prepareDirectoryPath(string& path) {
  ensureTrailingBackslash(path);
  collapseDoubledBackslashes(path);
}

string lastComponent(const string& path) {
  uint64_t backslash = path.rfind("\\");
  return backslash == string::npos ? path : path.substr(backslash + 1);
}

list<string> listDirectories(string directory) { return listEntries(directory, true); }

list<string> listFiles(string directory) { return listEntries(directory, false); }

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

bool removeFile(string path) {
  collapseDoubledBackslashes(path);
  return Platform::deleteFile(path.c_str());
}

bool removeDirectory(string path) {
  prepareDirectoryPath(path);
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
