// Images made to hurt the reader: built byte by byte, since the usual tools
// refuse to make them.
#include "common/iso/iso_image.h"
#include "common/iso/iso_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/iso_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Common::IsoImage;
using TestSupport::fixturePath;
using TestSupport::IsoBuilder;
using TestSupport::TempDir;

namespace {

std::string text(const Common::string& s) { return std::string(s.c_str(), s.length()); }

// A chain of directories, each named by 200 bytes (as long as a primary
// tree's record allows), with `files` files of 200-byte names at its bottom:
// each of those files' paths is about 40 KB. Only the last file has data, so
// the image stays small.
std::string deepChain(const TempDir& dir, int files, std::string& deepestFile) {
  IsoBuilder iso(false);
  IsoBuilder::Entry parent = IsoBuilder::Root;
  std::string path;
  for (int level = 0; level < 200; ++level) {
    std::string name(200, static_cast<char>('a' + level % 26));
    parent = iso.directory(parent, name);
    path += name + "/";
  }
  for (int i = 0; i < files; ++i) {
    std::string name = std::string(196, 'f') + std::to_string(1000 + i);
    iso.file(parent, name, i + 1 == files ? "file " + std::to_string(i) : "");
    deepestFile = path + name;
  }
  return iso.save(dir.path() / ("chain" + std::to_string(files) + ".iso"));
}

} // namespace

TEST(HostileImage, DeepChainsOfLongNamesAreRefusedBeforeTheirPathsAreBuilt) {
  TempDir dir;
  std::string deepest;
  // A sound tree this deep still opens.
  IsoImage few(deepChain(dir, 10, deepest).c_str());
  ASSERT_TRUE(few.valid()) << few.reason();
  Common::string content;
  ASSERT_TRUE(few.readFile(deepest.c_str(), content));
  EXPECT_EQ(text(content), "file 9");

  // 12,000 such paths, in an image of 3 MB, would take 480 MB.
  IsoImage many(deepChain(dir, 12000, deepest).c_str());
  EXPECT_FALSE(many.valid());
  EXPECT_EQ(many.reason(),
            "the paths of the image add up to more than " + std::to_string(Common::IsoReader::MaxPathBytes) + " bytes");
  EXPECT_TRUE(many.pathMap.empty());
}

namespace {

std::vector<std::string> names(const Common::list<Common::string>& list) {
  std::vector<std::string> out;
  for (const auto& name : list)
    out.push_back(text(name));
  return out;
}

// Every chunk of a file, joined, and how many chunks there were.
std::string readInChunks(IsoImage& image, const char* path, int& chunks) {
  Common::string chunk;
  bool more = false;
  chunks = 0;
  if (!image.beginRead(path, chunk, more))
    return "(not read)";
  std::string all = text(chunk);
  for (chunks = 1; more; ++chunks) {
    more = image.readNextChunk(chunk);
    all += text(chunk);
  }
  return all;
}

} // namespace

TEST(HostileImage, AFileInSeveralExtentsIsOneFileOfAllOfThem) {
  const std::string a(3000, 'a'), b(2048, 'b'), c = "the last piece";
  IsoBuilder iso;
  iso.multiExtentFile(IsoBuilder::Root, "big.bin", {a, b, c});
  iso.file(IsoBuilder::Root, "next.txt", "next");
  TempDir dir;
  IsoImage image(iso.save(dir.path() / "multi.iso").c_str());
  ASSERT_TRUE(image.valid()) << image.reason();

  EXPECT_EQ(names(image.listFiles("")), (std::vector<std::string>{"big.bin", "next.txt"}));
  EXPECT_EQ(image.pathMap.size(), 2u);
  ASSERT_NE(image.find("big.bin"), nullptr);
  EXPECT_EQ(image.find("big.bin")->dataLength, a.size() + b.size() + c.size());
  Common::string content;
  ASSERT_TRUE(image.readFile("big.bin", content));
  EXPECT_EQ(text(content), a + b + c);
  int chunks = 0;
  EXPECT_EQ(readInChunks(image, "big.bin", chunks), a + b + c);
  EXPECT_EQ(chunks, 3);
  ASSERT_TRUE(image.readFile("next.txt", content));
  EXPECT_EQ(text(content), "next");
}

TEST(HostileImage, AFileInSeveralExtentsWithoutItsLastOneIsRefused) {
  // The root's own two records take 68 bytes; "first.txt" 52 more.
  struct Case {
    const char* what;
    void (*build)(IsoBuilder&);
    uint64_t openRecordInRoot;
  } cases[] = {
      {"at the end of the directory",
       [](IsoBuilder& iso) {
         iso.file(IsoBuilder::Root, "first.txt", "1");
         iso.record(IsoBuilder::Root, "open.bin", 30, 2048, IsoBuilder::MultiExtentFlag);
       },
       68 + 52},
      {"followed by another name",
       [](IsoBuilder& iso) {
         iso.record(IsoBuilder::Root, "open.bin", 30, 2048, IsoBuilder::MultiExtentFlag);
         iso.file(IsoBuilder::Root, "other.bin", "2");
       },
       68},
      {"followed by a directory of its name",
       [](IsoBuilder& iso) {
         iso.record(IsoBuilder::Root, "open.bin", 30, 2048, IsoBuilder::MultiExtentFlag);
         iso.directory(IsoBuilder::Root, "open.bin");
       },
       68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IsoBuilder iso;
    c.build(iso);
    TempDir dir;
    IsoImage image(iso.save(dir.path() / "open.iso").c_str());
    EXPECT_FALSE(image.valid());
    EXPECT_EQ(image.reason(), "file in several extents at byte " +
                                  std::to_string(iso.dataOffset(IsoBuilder::Root) + c.openRecordInRoot) +
                                  " has no last extent");
  }
}

TEST(HostileImage, AFileOfMoreThanFourGibibytesMadeByXorrisoIsOneFile) {
  IsoImage image(fixturePath("huge.iso").c_str());
  ASSERT_TRUE(image.valid()) << image.failure();
  const uint64_t GiB = uint64_t(1) << 30;
  EXPECT_EQ(names(image.listFiles("")), (std::vector<std::string>{"huge.bin", "small.txt"}));
  const Common::IsoDirectoryRecord* huge = image.find("HUGE.BIN");
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge->dataLength, 4 * GiB + 4096);
  ASSERT_EQ(huge->pieces.size(), 2u);
  EXPECT_EQ(huge->pieces[0].length, 4 * GiB - 2048);

  // Read in chunks, the marks stand where the source file had them: at the
  // start, across the end of the first extent, and at the end.
  struct Mark {
    uint64_t at;
    std::string expected, seen;
  } marks[] = {{0, "start", ""}, {4 * GiB - 2048 - 4, "boundary", ""}, {4 * GiB + 4092, "end!", ""}};
  Common::string chunk;
  bool more = false;
  uint64_t delivered = 0;
  ASSERT_TRUE(image.beginRead("huge.bin", chunk, more));
  for (;;) {
    for (Mark& mark : marks)
      for (uint64_t i = 0; i < mark.expected.size(); ++i)
        if (mark.at + i >= delivered && mark.at + i < delivered + chunk.length())
          mark.seen += chunk[mark.at + i - delivered];
    delivered += chunk.length();
    if (!more)
      break;
    more = image.readNextChunk(chunk);
  }
  EXPECT_EQ(delivered, huge->dataLength);
  for (const Mark& mark : marks)
    EXPECT_EQ(mark.seen, mark.expected) << "at " << mark.at;
}

#ifndef _WIN32

// A removed drive or a file cut by another program while the image is open:
// reads past the new end fail, and the program goes on.
TEST(HostileImage, AnImageCutShortWhileOpenFailsItsReadsNotTheProgram) {
  // 1,100 directories: the last of them, and the file data after them, lie
  // past the header copy, where reads go to the file itself.
  IsoBuilder iso;
  for (int i = 0; i < 1100; ++i)
    iso.directory(IsoBuilder::Root, "dir" + std::to_string(i));
  const IsoBuilder::Entry late = iso.file(IsoBuilder::Root, "late.bin", std::string(100000, 'x'));
  TempDir dir;
  const std::filesystem::path path = dir.path() / "shrinks.iso";
  iso.save(path);
  const uint64_t cut = Common::MemoryFile::HeaderCopySize + 4096;
  ASSERT_GT(iso.dataOffset(late), cut);

  // Each failed check sets a bit of the child's exit code.
  EXPECT_EQ(TestSupport::runInChild([&] {
              IsoImage image(path.c_str());
              if (!image.valid())
                return 64;
              std::filesystem::resize_file(path, cut);
              int failed = 0;
              Common::string out;
              bool more = false;
              if (image.readFile("late.bin", out))
                failed |= 1;
              if (image.beginRead("late.bin", out, more))
                failed |= 2;
              TestSupport::TestDrive drive;
              if (image.extract("late.bin", drive.path("\\late.bin").c_str()) != Common::Filesystem::SourceOpenFailed)
                failed |= 4;
              return failed;
            }),
            "exit 0");

  iso.save(path);
  EXPECT_EQ(TestSupport::runInChild([&] {
              Common::IsoReader reader;
              reader.file = Common::MemoryFile(path.c_str());
              if (!reader.file.isOpen())
                return 64;
              std::filesystem::resize_file(path, cut);
              try {
                reader.parse();
                return 1;
              } catch (const Common::IsoReader::Failure& failure) {
                return failure.reason.find("could not be read") != std::string::npos ? 0 : 2;
              }
            }),
            "exit 0");
}

#endif
