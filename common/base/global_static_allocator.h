#pragma once
// A small fixed pool from which the stream classes are allocated, so that the
// short-lived streams of file reads do not go through the general heap.
//
// The pool is made on first use: 10 blocks of 0xFFFF bytes, each starting as
// one free chunk. A chunk begins with a 16-bit size (the bytes after that
// header); a free chunk's next 16-bit word is the distance to the next free
// chunk of its block (0 for none), so each block's free list runs in address
// order and neighbours can be merged on release. Chunks are handed out in
// multiples of 16 bytes so that every object they hold is aligned.

#include <cstddef>
#include <cstdint>

namespace Common {

class GlobalStaticAllocator {
public:
  static constexpr std::size_t BlockCount = 10;
  static constexpr std::size_t BlockSize = 0xFFFF;

  // Null when no block has a fitting chunk; noexcept makes a new-expression
  // give null instead of throwing, and callers test for it.
  static void* operator new(std::size_t size) noexcept { return allocate(size); }
  static void operator delete(void* pointer) noexcept { release(pointer); }

  static void* allocate(std::size_t size);
  // A pointer that did not come from the pool is ignored.
  static void release(void* pointer);

  // Free chunks in the pool, for tests of splitting and merging.
  static std::size_t freeChunkCount();
};

} // namespace Common
