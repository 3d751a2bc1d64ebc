#pragma once
// The file and directory calls the copy engine and the extraction make.
//
// Every path is a program path ("E:\a\b", "E:/a/", "relative\name"). On
// Windows it goes to the system unchanged; elsewhere it is translated through
// the drive table at the door. Failures follow the rule of platform/
// system_error.h; nothing throws.

#include <cstdint>
#include <string>

namespace Platform {

// The path exists; `directory` tells whether it is one. False when nothing
// is there (or the drive is unknown).
bool fileAttributes(const char* path, bool& directory);

// Directory enumeration in the order the system returns the entries, with
// "." and ".." left out. `directory` follows a link to what it names.
struct DirectoryEntry {
  std::string name;
  bool directory;
};
struct DirectorySearch;
// Opens the enumeration of a directory and gives its first entry; null when
// the directory cannot be read or has no entries.
DirectorySearch* findFirstEntry(const char* directory, DirectoryEntry& entry);
// The next entry; false at the end.
bool findNextEntry(DirectorySearch* search, DirectoryEntry& entry);
void findClose(DirectorySearch* search);

// One directory; its parent must exist. False when it could not be made,
// also when something is already there.
bool createDirectory(const char* path);
// An empty directory.
bool removeDirectory(const char* path);
// A file (not a directory).
bool deleteFile(const char* path);
// Copies a file's bytes to `destination`, replacing a file already there.
bool copyFile(const char* source, const char* destination);
// Clears what would keep a file from being changed or shown (read-only,
// hidden and system on Windows; on POSIX the owner may write it again).
void setNormalAttributes(const char* path);

// Binary files. A directory never opens as a file.
struct File;
enum class OpenMode {
  Read,     // existing file, reading from its start
  Truncate, // created or emptied, writing
  Append,   // created or kept, writing after its last byte
  // An existing file only, never created, writing after its last byte;
  // where the system can, nobody else may write it while it is open.
  AppendExisting,
  // Created, writing, only when nothing of that name exists: not a file, not
  // a directory, not a link (which is never followed, even one that points
  // nowhere). For files whose name others could guess, such as temporary
  // ones: what someone planted there is never opened.
  CreateNew,
};
File* openFile(const char* path, OpenMode mode);
// Size of an open file in bytes (for a block device, the device's size); -1
// when the system cannot tell it, also for a pipe or character device, whose
// bytes have no length to tell.
int64_t fileLength(File* file);
// Up to `size` bytes; 0 at the end, -1 on a read error.
int64_t readFile(File* file, void* buffer, uint64_t size);
// True only when every byte went to the file.
bool writeFile(File* file, const void* buffer, uint64_t size);
// Copies `length` bytes that start at `offset` of `source` to the current
// position of `destination`, inside the system where it can. Tells which
// side failed: a source that ends early or cannot be read, or a destination
// that does not take every byte.
enum class RangeCopy { Done, ReadFailed, WriteFailed };
RangeCopy copyRange(File* source, uint64_t offset, uint64_t length, File* destination);
// Free bytes the caller may write on the volume that holds `path`. The path
// need not exist yet (a destination about to be made): the volume of its
// nearest existing ancestor is asked. False when none can be asked.
bool freeSpaceAt(const char* path, uint64_t& freeBytes);
// Closes and frees the handle in every case; true only when the file's bytes
// were handed to the system without error. A write that is refused only when
// buffered data is flushed shows up here.
bool closeFile(File* file);

} // namespace Platform
