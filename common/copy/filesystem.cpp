#include "common/filesystem.h"

#include "platform/file_system.h"

namespace Common::Filesystem {

namespace {

list<string> listEntries(string directory, bool directories) {
  ensureTrailingBackslash(directory);
  collapseDoubledBackslashes(directory);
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
  uint64_t size = Platform::fileLength(file);
  Platform::closeFile(file);
  return size;
}

void ensureTrailingBackslash(string& path) {
  if (path.empty() || path[path.length() - 1] != '\\')
    path += "\\";
}

void collapseDoubledBackslashes(string& path) { path.replaceAll("\\\\", "\\"); }

string lastComponent(const string& path) {
  uint64_t backslash = path.rfind("\\");
  return backslash == string::npos ? path : path.substr(backslash + 1);
}

list<string> listDirectories(string directory) { return listEntries(directory, true); }

list<string> listFiles(string directory) { return listEntries(directory, false); }

} // namespace Common::Filesystem
