#include "common/iso/memory_file.h"
#include "platform/system_error.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using Common::MemoryFile;
using TestSupport::TempDir;

namespace {

constexpr uint64_t MiB = 1 << 20;

// A sparse file of the given size with a few marked bytes.
std::string sparseFile(const TempDir& dir, uint64_t size, std::initializer_list<uint64_t> marks) {
  std::filesystem::path path = dir.path() / "sparse.bin";
  { std::ofstream create(path, std::ios::binary); }
  std::filesystem::resize_file(path, size);
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  for (uint64_t mark : marks) {
    file.seekp(static_cast<std::streamoff>(mark));
    file.put(static_cast<char>(mark % 251 + 1));
  }
  return path.string();
}

uint8_t byteThroughWindow(MemoryFile& file, uint64_t offset) {
  uint64_t base = file.mapWindow(offset, 1);
  return file.viewPointer()[offset - base];
}

} // namespace

TEST(MemoryFile, FilesOfTwoMebibytesOrLessAreRefused) {
  TempDir dir;
  MemoryFile exact(dir.write("exact.bin", std::string(0x200000, 'x')).string().c_str());
  EXPECT_FALSE(exact.isOpen());
  EXPECT_EQ(exact.fileSize(), 0u);
  EXPECT_EQ(exact.viewPointer(), nullptr);
  EXPECT_EQ(exact.mapWindow(0, 1), 0u);

  std::string bytes(0x200001, 'y');
  bytes[0] = 'A';
  bytes[0x1FFFFF] = 'B';
  bytes[0x200000] = 'C';
  MemoryFile over(dir.write("over.bin", bytes).string().c_str());
  ASSERT_TRUE(over.isOpen());
  EXPECT_EQ(over.fileSize(), 0x200001u);
  EXPECT_EQ(over.viewBase, 0u);
  EXPECT_EQ(over.viewSize, 0x200001u);
  EXPECT_EQ(*over.byteAt(0), 'A');
  EXPECT_EQ(*over.byteAt(0x1FFFFF), 'B');
  EXPECT_EQ(over.viewPointer()[0x200000], 'C');

  Platform::setLastSystemError(0);
  MemoryFile missing((dir.str() + "/missing.bin").c_str());
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(Platform::lastSystemError(), 2); // ENOENT, ERROR_FILE_NOT_FOUND
}

#ifndef _WIN32

// Each block of the header copy is read when a read first reaches it, so an
// image whose metadata fills a few sectors is not copied whole: after the
// file is cut short, a block read before stays, and one first reached after
// cannot be read. Copies share what was copied. (A mapped file cannot be
// cut on Windows.)
TEST(MemoryFile, TheHeaderIsCopiedABlockAtATimeAsReadsReachIt) {
  TempDir dir;
  const uint64_t block = MemoryFile::HeaderBlockSize;
  std::string path = sparseFile(dir, 3 * MiB, {5, block - 1, block + 7, 2 * MiB - 1});
  MemoryFile file(path.c_str());
  ASSERT_TRUE(file.isOpen());
  const unsigned char* first = file.byteAt(5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first[0], 5 % 251 + 1);
  // The rest of the block follows the byte asked for.
  EXPECT_EQ(first[block - 1 - 5], (block - 1) % 251 + 1);

  std::filesystem::resize_file(path, block);
  MemoryFile copy;
  copy = file;
  ASSERT_NE(copy.byteAt(5), nullptr);
  EXPECT_EQ(*copy.byteAt(5), 5 % 251 + 1);
  EXPECT_EQ(file.byteAt(block + 7), nullptr);
  EXPECT_EQ(copy.byteAt(2 * MiB - 1), nullptr);
}

#endif

TEST(MemoryFile, WindowsMoveByTheAlignmentAndStopAtTheEnd) {
  TempDir dir;
  const uint64_t size = 1024 * MiB;
  std::string path = sparseFile(dir, size, {5, 400 * MiB, 400 * MiB + 9, 900 * MiB + 5, size - 1});
  MemoryFile file(path.c_str());
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.viewBase, 0u);
  EXPECT_EQ(file.viewSize, MemoryFile::WindowSize);

  EXPECT_EQ(file.mapWindow(10, 100), 0u);
  EXPECT_EQ(file.viewSize, 384 * MiB);

  EXPECT_EQ(file.mapWindow(400 * MiB, 10), 400 * MiB);
  EXPECT_EQ(file.viewSize, 384 * MiB);
  EXPECT_EQ(file.viewPointer()[9], static_cast<uint8_t>((400 * MiB + 9) % 251 + 1));

  EXPECT_EQ(file.mapWindow(900 * MiB + 5, 1), 900 * MiB);
  EXPECT_EQ(file.viewSize, 124 * MiB);
  EXPECT_EQ(file.viewPointer()[5], static_cast<uint8_t>((900 * MiB + 5) % 251 + 1));
  EXPECT_EQ(file.viewPointer()[124 * MiB - 1], static_cast<uint8_t>((size - 1) % 251 + 1));

  // A range that reaches exactly to the window's end moves the window.
  EXPECT_EQ(file.mapWindow(900 * MiB, 10), 900 * MiB);
  EXPECT_EQ(file.mapWindow(1000 * MiB, 24 * MiB), 1000 * MiB);
  EXPECT_EQ(file.viewSize, 24 * MiB);
  EXPECT_EQ(file.mapWindow(500 * MiB + 3, 384 * MiB - 3), 500 * MiB);
  EXPECT_EQ(file.mapWindow(500 * MiB + 3, 384 * MiB - 4), 500 * MiB);
  EXPECT_EQ(file.mapWindow(500 * MiB + 4, 384 * MiB - 4), 500 * MiB);
  EXPECT_EQ(file.mapWindow(400 * MiB + 7, 384 * MiB), 400 * MiB);
  EXPECT_EQ(file.viewSize, 384 * MiB);

  // The header copy is unaffected by the window.
  EXPECT_EQ(*file.byteAt(5), static_cast<uint8_t>(5 % 251 + 1));
}

TEST(MemoryFile, CopiesShareTheFileButNotTheirWindows) {
  TempDir dir;
  const uint64_t size = 1024 * MiB;
  std::string path = sparseFile(dir, size, {5, 900 * MiB + 5});
  MemoryFile* first = new MemoryFile(path.c_str());
  ASSERT_TRUE(first->isOpen());
  MemoryFile second;
  EXPECT_FALSE(second.isOpen());
  second = *first;
  EXPECT_EQ(second.viewBase, 0u);
  EXPECT_EQ(second.viewSize, 0u);
  EXPECT_EQ(second.fileSize(), size);

  // The second moves the shared window; the first must not read through its
  // old bounds into the moved window.
  EXPECT_EQ(byteThroughWindow(second, 900 * MiB + 5), (900 * MiB + 5) % 251 + 1);
  EXPECT_EQ(byteThroughWindow(*first, 5), 5 % 251 + 1);
  EXPECT_EQ(byteThroughWindow(second, 900 * MiB + 5), (900 * MiB + 5) % 251 + 1);

  delete first;
  EXPECT_TRUE(second.isOpen());
  EXPECT_EQ(byteThroughWindow(second, 5), 5 % 251 + 1);
  second = second;
  EXPECT_EQ(*second.byteAt(5), 5 % 251 + 1);
}
