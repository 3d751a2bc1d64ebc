#pragma once
// Path tests, listings, and directory and file removal on drive-letter paths
// with backslash separators ("E:\a\b\"). Results are plain booleans.

#include <cstdint>

#include "common/base/list.h"
#include "common/base/string.h"

namespace Common::Filesystem {

// The empty path counts as a directory (it names the current one).
bool isDirectory(const string& path);
// The path opens for reading as a file; a directory is not a file.
bool isFile(const string& path);
// 0 when the file cannot be opened.
uint64_t fileSize(const string& path);

void ensureTrailingBackslash(string& path);
// Each "\\" becomes "\", in one pass from the left.
void collapseDoubledBackslashes(string& path);
// Both of the above, in that order: the form a directory path is listed and
// has names appended in.
void prepareDirectoryPath(string& path);
// The text after the last backslash, or the whole path when it has none.
string lastComponent(const string& path);

// Names of the subdirectories / the other entries of a directory, in the
// order the system lists them; empty when it cannot be read.
list<string> listDirectories(string directory);
list<string> listFiles(string directory);

// Makes the directory and every missing ancestor. True when it exists
// afterwards, whether made now or before.
bool createDirectories(string path);
bool removeFile(string path);
// The directory must be empty.
bool removeDirectory(string path);
// A file, or a directory with everything below it. Entries that cannot be
// removed stay, and so do the directories that hold them (false).
bool removeTree(string path);

} // namespace Common::Filesystem
