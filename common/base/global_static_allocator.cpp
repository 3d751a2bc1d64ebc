/*
 * Serves requests first fit from a static table of blocks and merges neighbouring free chunks when
 * memory comes back. Allocation and release both build the pool if it is not there yet, then work
 * on that table. A request is rounded up to a chunk length and tried in one block after another; a
 * release finds its block by address range and relinks the chunk in address order, which puts both
 * possible merge partners next to it in the list.
 */
#include "common/base/global_static_allocator.h"

#include <cstring>

namespace Common {

namespace {

constexpr std::size_t HeaderSize = 2;
// A free chunk holds its size and the distance to the next free chunk.
constexpr std::size_t MinimumChunk = 4;
// Stream objects hold pointers: the address after a chunk's 2-byte header
// must suit any object. So every block starts 2 bytes before a multiple of
// 16 and every chunk handed out is a multiple of 16 bytes long; chunks are
// always carved from the front of a free chunk, so all of them stay aligned.
constexpr std::size_t Alignment = 16;
// One more than BlockSize and a multiple of 16, so all block starts keep the same offset from a
// 16-byte boundary.
constexpr std::size_t BlockStride = 0x10000;

struct Block {
  unsigned char* start;
  unsigned char* firstFree;
  std::size_t freeCount;
};

unsigned char* poolMemory = nullptr;
Block blocks[GlobalStaticAllocator::BlockCount];

uint16_t read16(const unsigned char* p) {
  uint16_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

void write16(unsigned char* p, std::size_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  std::memcpy(p, &v, sizeof v);
}

std::size_t chunkSize(const unsigned char* chunk) { return read16(chunk) + HeaderSize; }

unsigned char* nextFree(unsigned char* chunk) {
  uint16_t distance = read16(chunk + HeaderSize);
  return distance ? chunk + distance : nullptr;
}

// The next chunk must lie behind this one in the same block, because the distance is stored as an
// unsigned 16-bit number.
void setNextFree(unsigned char* chunk, unsigned char* next) {
  write16(chunk + HeaderSize, next ? static_cast<std::size_t>(next - chunk) : 0);
}

void makePool() {
  if (poolMemory)
    return;
  // The 32 spare bytes cover up to 15 lost to aligning the base and the 14 by which each block is
  // shifted.
  const std::size_t total = GlobalStaticAllocator::BlockCount * BlockStride + 2 * Alignment;
  poolMemory = new unsigned char[total]();
  uintptr_t address = reinterpret_cast<uintptr_t>(poolMemory);
  unsigned char* base = poolMemory + (Alignment - address % Alignment) % Alignment;
  for (std::size_t i = 0; i < GlobalStaticAllocator::BlockCount; ++i) {
    unsigned char* start = base + i * BlockStride + Alignment - HeaderSize;
    write16(start, GlobalStaticAllocator::BlockSize - HeaderSize);
    setNextFree(start, nullptr);
    blocks[i] = Block{start, start, 1};
  }
}

void* allocateIn(Block& block, std::size_t wanted) {
  unsigned char* previous = nullptr;
  for (unsigned char* chunk = block.firstFree; chunk; previous = chunk, chunk = nextFree(chunk)) {
    std::size_t size = chunkSize(chunk);
    // A remainder under the minimum could not stay free, so such a chunk
    // fits only exactly.
    if (size != wanted && size < wanted + MinimumChunk)
      continue;
    unsigned char* replacement = nextFree(chunk);
    if (size == wanted) {
      --block.freeCount;
    } else {
      // The front is handed out and the rest takes its place in the list, so the number of free
      // chunks stays the same.
      unsigned char* rest = chunk + wanted;
      write16(rest, size - wanted - HeaderSize);
      setNextFree(rest, replacement);
      replacement = rest;
    }
    if (previous)
      setNextFree(previous, replacement);
    else
      block.firstFree = replacement;
    // Wipes old contents and the free-list word, so the caller gets zeroed memory; the header has
    // to be written after this.
    std::memset(chunk, 0, wanted);
    write16(chunk, wanted - HeaderSize);
    return chunk + HeaderSize;
  }
  return nullptr;
}

} // namespace

void* GlobalStaticAllocator::allocate(std::size_t size) {
  makePool();
  if (size > BlockSize - Alignment)
    return nullptr;
  std::size_t wanted = size + HeaderSize < MinimumChunk ? MinimumChunk : size + HeaderSize;
  // A request of 20 bytes becomes 22 with its header and then 32; one of 0 becomes 2, then 4, then
  // 16.
  wanted = (wanted + Alignment - 1) / Alignment * Alignment;
  for (Block& block : blocks)
    if (void* memory = allocateIn(block, wanted))
      return memory;
  return nullptr;
}

void GlobalStaticAllocator::release(void* pointer) {
  makePool();
  if (!pointer)
    return;
  unsigned char* chunk = static_cast<unsigned char*>(pointer) - HeaderSize;
  Block* owner = nullptr;
  for (Block& block : blocks)
    if (chunk >= block.start && chunk < block.start + BlockSize)
      owner = &block;
  if (!owner)
    return;

  // The size must be read before the clear below wipes the header that holds it.
  std::size_t size = chunkSize(chunk);
  std::memset(chunk, 0, size);
  write16(chunk, size - HeaderSize);

  unsigned char* previous = nullptr;
  unsigned char* next = owner->firstFree;
  while (next && next < chunk) {
    previous = next;
    next = nextFree(next);
  }
  setNextFree(chunk, next);
  if (previous)
    setNextFree(previous, chunk);
  else
    owner->firstFree = chunk;
  ++owner->freeCount;

  // Merging forward first updates the size, so the backward merge below takes in both. Releasing
  // 16 bytes at offset 16, between free chunks at 0 and 32, leaves one chunk at 0: the count goes
  // up by one and down by two.
  if (next && chunk + size == next) {
    unsigned char* afterNext = nextFree(next);
    size += chunkSize(next);
    std::memset(next, 0, MinimumChunk);
    write16(chunk, size - HeaderSize);
    setNextFree(chunk, afterNext);
    --owner->freeCount;
  }
  if (previous && previous + chunkSize(previous) == chunk) {
    unsigned char* afterChunk = nextFree(chunk);
    write16(previous, chunkSize(previous) + size - HeaderSize);
    setNextFree(previous, afterChunk);
    std::memset(chunk, 0, MinimumChunk);
    --owner->freeCount;
  }
}

std::size_t GlobalStaticAllocator::freeChunkCount() {
  makePool();
  std::size_t count = 0;
  for (const Block& block : blocks)
    count += block.freeCount;
  return count;
}

} // namespace Common
