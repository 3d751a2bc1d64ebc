#pragma once
// A read-only view of a large file through one movable mapped window.
//
// The first 2 MiB of the file are also copied into plain buffers, so the many
// small reads of an image's descriptors and directories touch no mapping. The
// copy is made a block at a time, when a read first reaches the block: an
// image whose metadata fills a few sectors costs a few blocks, not 2 MiB.
// File contents come from a window of up to 384 MiB that moves only when a
// request falls outside it. Copies share the open file, the header copy and
// the window address (the last one releases them) but keep their own window
// bounds; copies must not move their windows, nor fill the header copy, from
// two threads at once.

#include <cstdint>

#include "common/base/string.h"

namespace Platform {
struct File;
}

namespace Common {

class MemoryFile {
public:
  static constexpr uint64_t HeaderCopySize = 0x200000;
  static constexpr uint64_t HeaderBlockSize = 0x10000;
  static constexpr uint64_t WindowSize = 0x18000000;
  static constexpr uint64_t WindowAlignment = 0x100000;

  MemoryFile();
  // Files of HeaderCopySize bytes or less are refused: nothing an image
  // reader accepts is that small.
  explicit MemoryFile(const string& path);
  MemoryFile(const MemoryFile& other);
  // Shares the other's file; the window starts empty, so the first mapWindow
  // maps afresh.
  MemoryFile& operator=(const MemoryFile& other);
  virtual ~MemoryFile();

  bool isOpen() const { return shared_ != nullptr; }
  uint64_t fileSize() const;
  // The header copy's byte at the offset; only for offsets below
  // HeaderCopySize. The bytes after it up to the end of its block of
  // HeaderBlockSize follow it. Null when the block could not be read whole
  // (the file was cut short since it was opened, or the drive failed).
  const unsigned char* byteAt(uint64_t offset) const;
  // Makes the window cover offset .. offset + length when it can (a window is
  // never longer than WindowSize nor runs past the end of the file) and
  // returns the window's start offset.
  uint64_t mapWindow(uint64_t offset, uint64_t length);
  // The byte at file offset x is at viewPointer() + (x - viewBase).
  const unsigned char* viewPointer() const;
  // Copies the file's bytes at offset into out through the system's read
  // call; true only when all of them were there. Bytes are copied out this
  // way, not through the window: a window over bytes the file has lost since
  // (cut short by another program, on a drive that was removed) kills the
  // process when touched, where a read fails.
  bool read(uint64_t offset, void* out, uint64_t length) const;
  // A handle of its own on the open file, for the system's range copy; null
  // when the file is not open or the system refuses one. It is the file
  // opened here, whatever its path names by now.
  Platform::File* openReader() const;

  uint64_t viewBase;
  uint64_t viewSize;

private:
  struct Shared;
  void release();

  Shared* shared_;
};

} // namespace Common
