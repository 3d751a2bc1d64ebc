/*
 * Tests file streams, whole-file reads and the static pool that streams are allocated from. The
 * stream tests fix when the end is noticed and what happens to the caller's string: it is left
 * alone once the end is known or when the file did not open. The pool tests follow the number of
 * free chunks, so they need each chunk taken earlier in the program to have been returned.
 */
#include "common/base/input_stream_from_file.h"
#include "common/base/output_stream_to_file.h"
#include "common/base/read_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Common::GlobalStaticAllocator;
using Common::InputStreamFromFile;
using Common::OutputStreamToFile;
using TestSupport::TempDir;

namespace {

// Takes the length along, so bytes after a NUL take part in the comparison.
std::string text(const Common::string& s) { return std::string(s.c_str(), s.length()); }

} // namespace

TEST(InputStreamFromFile, ReadsLinesWithoutLineEnds) {
  TempDir dir;
  InputStreamFromFile stream(dir.write("lines.txt", std::string("a\r\nb", 4)).string().c_str());
  ASSERT_TRUE(stream.isOpen());
  Common::string line("unchanged");
  stream.readLine(line);
  EXPECT_EQ(text(line), "a");
  EXPECT_FALSE(stream.atEnd());
  stream.readLine(line);
  // The last line has no line end, so reading it runs into the end of the file and sets atEnd. The
  // next call then leaves "b" in place.
  EXPECT_EQ(text(line), "b");
  EXPECT_TRUE(stream.atEnd());
  stream.readLine(line);
  EXPECT_EQ(text(line), "b");

  // readLine drops the zero byte, so x, NUL, y reads as "xy". The second line is empty but ended
  // by its newline, so the end has not been met yet.
  InputStreamFromFile nul(dir.write("zero.txt", std::string("x\0y\n\n", 5)).string().c_str());
  nul.readLine(line);
  EXPECT_EQ(text(line), "xy");
  nul.readLine(line);
  EXPECT_EQ(text(line), "");
  EXPECT_FALSE(nul.atEnd());
}

TEST(InputStreamFromFile, CharactersThenTheRest) {
  TempDir dir;
  InputStreamFromFile stream(dir.write("chars.bin", std::string("ab\0cd", 5)).string().c_str());
  Common::string out;
  stream.readChar(out);
  EXPECT_EQ(text(out), "a");
  stream.readChar(out);
  EXPECT_EQ(text(out), "b");
  stream.readChar(out);
  EXPECT_EQ(text(out), ""); // a zero byte reads as the empty string
  EXPECT_FALSE(stream.atEnd());
  stream.readAll(out);
  EXPECT_EQ(text(out), "cd");
  // Everything was read, but no read has yet found the end.
  EXPECT_FALSE(stream.atEnd());
  // This read is the one that finds the end: it empties the string, while later reads leave it
  // untouched.
  stream.readChar(out);
  EXPECT_EQ(text(out), "");
  EXPECT_TRUE(stream.atEnd());
  out = "kept";
  stream.readChar(out);
  stream.readAll(out);
  EXPECT_EQ(text(out), "kept");

  InputStreamFromFile again((dir.str() + "/chars.bin").c_str());
  again.readChar(out);
  again.readChar(out);
  // Unlike readLine, readAll keeps zero bytes: after "ab", the remaining three are NUL, c and d.
  again.readAll(out);
  EXPECT_EQ(out.length(), 3u);
  EXPECT_EQ(out.c_str()[0], '\0');
  EXPECT_EQ(out.c_str()[1], 'c');
}

TEST(InputStreamFromFile, MissingFileLeavesOutputsAlone) {
  TempDir dir;
  InputStreamFromFile stream((dir.str() + "/missing").c_str());
  EXPECT_FALSE(stream.isOpen());
  // An unopened stream counts as ended, so a loop that reads until atEnd stops at once.
  EXPECT_TRUE(stream.atEnd());
  Common::string out("kept");
  stream.readChar(out);
  stream.readLine(out);
  stream.readAll(out);
  EXPECT_EQ(text(out), "kept");
}

TEST(OutputStreamToFile, AppendsOrEmptiesFirst) {
  TempDir dir;
  std::string path = dir.write("out.txt", "old").string();
  uint64_t three = 3;
  {
    bool append = true;
    OutputStreamToFile stream(path.c_str(), append);
    ASSERT_TRUE(stream.isOpen());
    EXPECT_TRUE(stream.write("new", three));
    // Each write is flushed at once.
    EXPECT_EQ(TestSupport::readWholeFile(path), "oldnew");
  }
  {
    bool append = false;
    // Opening without append discards the six bytes of "oldnew" before the write.
    OutputStreamToFile stream(path.c_str(), append);
    stream.write("abc", three);
  }
  EXPECT_EQ(TestSupport::readWholeFile(path), "abc");

  bool append = false;
  // Missing parent folders are not created, so the open fails, and a write to the unopened stream
  // returns false.
  OutputStreamToFile nowhere((dir.str() + "/no/such/dir/file").c_str(), append);
  EXPECT_FALSE(nowhere.isOpen());
  EXPECT_FALSE(nowhere.write("abc", three));
#ifndef _WIN32
  // A disk that takes nothing: the write says so rather than pass for done.
  OutputStreamToFile full("/dev/full", append);
  ASSERT_TRUE(full.isOpen());
  EXPECT_FALSE(full.write("abc", three));
#endif
}

TEST(ReadFile, WholeFileOrFalse) {
  TempDir dir;
  std::string bytes(100000, 'z');
  // The distinct last byte shows that the read reached the very end of the 100000 bytes.
  bytes[99999] = '!';
  Common::string out("kept");
  ASSERT_TRUE(Common::Filesystem::readFile(dir.write("whole.bin", bytes).string().c_str(), out));
  EXPECT_EQ(text(out), bytes);
  out = "kept";
  EXPECT_FALSE(Common::Filesystem::readFile((dir.str() + "/missing").c_str(), out));
  EXPECT_EQ(text(out), "kept");
  // An empty file is a success and clears the string, whereas a missing one returns false and
  // leaves it.
  ASSERT_TRUE(Common::Filesystem::readFile(dir.write("empty.bin", "").string().c_str(), out));
  EXPECT_EQ(text(out), "");
}

TEST(ReadFile, UpToALimitRefusesLargerFilesUnread) {
  using Common::Filesystem::BoundedRead;
  using Common::Filesystem::readFileUpTo;
  TempDir dir;
  const std::string bytes("a\0b", 3);
  Common::string out("unchanged");
  // The limit is inclusive: three bytes pass with a limit of 3, four do not.
  EXPECT_EQ(readFileUpTo(dir.write("three.bin", bytes).string().c_str(), 3, out), BoundedRead::Done);
  EXPECT_EQ(text(out), bytes);
  out = "unchanged";
  EXPECT_EQ(readFileUpTo(dir.write("four.bin", bytes + "c").string().c_str(), 3, out), BoundedRead::TooLarge);
  EXPECT_EQ(readFileUpTo((dir.str() + "/missing").c_str(), 3, out), BoundedRead::NotOpened);
  EXPECT_EQ(readFileUpTo(dir.str().c_str(), 3, out), BoundedRead::NotOpened); // a directory is no file
  // Covers all three refusals above, as out was not reset between them.
  EXPECT_EQ(text(out), "unchanged");
  EXPECT_EQ(readFileUpTo(dir.write("empty.bin", "").string().c_str(), 0, out), BoundedRead::Done);
  EXPECT_EQ(text(out), "");
}

TEST(GlobalStaticAllocator, StreamsComeFromThePool) {
  TempDir dir;
  std::string path = dir.write("f.txt", "x").string();
  size_t before = GlobalStaticAllocator::freeChunkCount();
  InputStreamFromFile* stream = new InputStreamFromFile(path.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->isOpen());
  delete stream;
  // The chunk went back to the pool on delete and merged, so the count is as before.
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), before);
}

TEST(GlobalStaticAllocator, SplitsMergesAndRunsOut) {
  const size_t blocks = GlobalStaticAllocator::BlockCount;
  // At rest each block is a single free chunk. A higher or lower count here means something else
  // still holds pool memory.
  ASSERT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks);

  // Three chunks from the front of the first block; freeing them out of
  // order merges them back into one free chunk.
  void* a = GlobalStaticAllocator::allocate(100);
  void* b = GlobalStaticAllocator::allocate(1);
  void* c = GlobalStaticAllocator::allocate(0);
  ASSERT_TRUE(a && b && c);
  // 100 bytes and the header, rounded up so that every object is aligned.
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 112);
  EXPECT_EQ(static_cast<char*>(c) - static_cast<char*>(b), 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 16, 0u);
  // The three chunks were cut from the front and the rest of the block is still one free chunk, so
  // the count has not moved.
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks);
  GlobalStaticAllocator::release(b);
  // b lies between two chunks in use and cannot merge, so it adds one to the count.
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks + 1);
  // A freed chunk of the exact size is reused.
  void* b2 = GlobalStaticAllocator::allocate(1);
  EXPECT_EQ(b2, b);
  GlobalStaticAllocator::release(b2);
  GlobalStaticAllocator::release(a); // merges with b's chunk after it
  // a and b now form one hole before c, and the rest of the block lies after c: still one more
  // than at the start.
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks + 1);
  GlobalStaticAllocator::release(c); // merges with both neighbours
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks);
  void* again = GlobalStaticAllocator::allocate(100);
  // The merged block is again handed out from its front, so the same size gives the same address.
  EXPECT_EQ(again, a);
  GlobalStaticAllocator::release(again);

  // A pointer from elsewhere is ignored.
  int outside = 0;
  GlobalStaticAllocator::release(&outside);
  GlobalStaticAllocator::release(nullptr);
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks);

  // Each block holds one chunk this large; the pool then runs out.
  std::vector<void*> big;
  for (size_t i = 0; i < blocks; ++i) {
    // Two chunks of 60000 do not fit in one block, so each allocation uses up another block.
    big.push_back(GlobalStaticAllocator::allocate(60000));
    ASSERT_NE(big.back(), nullptr);
  }
  // Exhaustion is reported as null, not as an exception, so callers must check the pointer.
  EXPECT_EQ(GlobalStaticAllocator::allocate(60000), nullptr);
  EXPECT_EQ(GlobalStaticAllocator::allocate(0xFFFF), nullptr);
  for (void* p : big)
    GlobalStaticAllocator::release(p);
  // Once all are released, each block is whole again and the pool is as the test found it.
  EXPECT_EQ(GlobalStaticAllocator::freeChunkCount(), blocks);
}
