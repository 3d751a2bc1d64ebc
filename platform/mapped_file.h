#pragma once
// A file or device opened for read-only memory mapping. One object holds the
// open file (and on Windows its mapping object); views of any part of it are
// mapped and unmapped separately. Offsets given to mapView must be multiples
// of 1 MiB, which is a multiple of every system's allocation granularity.

#include <cstdint>

namespace Platform {

struct File;

class MappedFile {
public:
  MappedFile();
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens the file for reading with the sequential-scan hint and prepares a
  // read-only mapping of all of it. On failure nothing stays open and the
  // system's error code is left as the failing call set it.
  bool open(const char* path);
  void close();
  bool isOpen() const;

  // Bytes in the file; for a block device, the device's size.
  uint64_t size() const { return size_; }

  // Null when the system refuses the view.
  const unsigned char* mapView(uint64_t offset, uint64_t length);
  void unmapView(const unsigned char* view, uint64_t length);

  // Copies up to `length` bytes at `offset` into `buffer` with the system's
  // read call: the bytes read, fewer at the end of the file, -1 on an error.
  // Touching a view over bytes the file no longer has (cut short by another
  // program, or on a drive that went away) kills the process (SIGBUS, an
  // in-page error); a read only fails.
  int64_t read(uint64_t offset, void* buffer, uint64_t length);

  // A handle of its own on the file this one opened, for copyRange, closed
  // with closeFile; null when the system refuses one. It never goes back to
  // the path: its bytes are those of the file opened here, even once the
  // path names another file or none.
  File* openReader() const;

private:
  intptr_t file_;
  intptr_t mapping_;
  uint64_t size_;
};

} // namespace Platform
