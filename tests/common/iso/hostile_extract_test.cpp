// Extraction of images made to hurt it: built byte by byte where the usual
// tools refuse to make them.
#include "common/iso/iso_image.h"
#include "platform/file_system.h"
#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/iso_builder.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace Common::Filesystem;
using Common::IsoImage;
using TestSupport::compareTrees;
using TestSupport::fixturePath;
using TestSupport::IsoBuilder;
using TestSupport::readWholeFile;
using TestSupport::TempDir;
using TestSupport::TestDrive;

namespace {

Common::string text(const std::string& s) { return Common::string(s.c_str(), s.size()); }

// Extracts with the listing on; gives the listing.
std::string extractListed(IsoImage& image, const std::string& source, const std::string& destination,
                          CopyResult& result) {
  image.verbose = true;
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  result = image.extract(text(source), text(destination));
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(HostileExtract, AFileInSeveralExtentsIsWrittenWholeOnce) {
  const std::string a(3000, 'a'), b(2048, 'b'), c = "the last piece";
  IsoBuilder iso;
  iso.multiExtentFile(IsoBuilder::Root, "big.bin", {a, b, c});
  TestDrive drive;
  IsoImage image(text(iso.save(drive.host() / "multi.iso")));
  ASSERT_TRUE(image.valid()) << image.reason();
  CopyResult result;
  EXPECT_EQ(extractListed(image, "/", drive.path("\\out"), result), "File:\tbig.bin\n");
  EXPECT_EQ(result, Ok);
  EXPECT_EQ(readWholeFile(drive.host("/out/big.bin")), a + b + c);
}

TEST(HostileExtract, EntriesOfOneNameGiveOneFileWithTheBytesTheLookupFinds) {
  // Documentation trees hold such pairs; the key's file system, like the
  // lookup, does not tell them apart.
  IsoBuilder iso;
  const auto root = IsoBuilder::Root;
  iso.file(root, "Index.html", "upper");
  iso.file(root, "index.html", "lower");
  iso.file(root, "same.txt", "first");
  iso.file(root, "same.txt", "second");
  iso.file(iso.directory(root, "Docs"), "a.txt", "A");
  iso.file(iso.directory(root, "docs"), "b.txt", "B");
  iso.file(root, "both", "a file");
  iso.file(iso.directory(root, "both"), "x.txt", "x");
  TempDir dir;
  IsoImage image(text(iso.save(dir.path() / "names.iso")));
  ASSERT_TRUE(image.valid()) << image.reason();
  // What the lookup finds: the later of two entries, a file before a
  // directory.
  Common::string bytes;
  ASSERT_TRUE(image.readFile("INDEX.HTML", bytes));
  EXPECT_EQ(std::string(bytes.c_str()), "lower");

  TestDrive drive;
  CopyResult result;
  EXPECT_EQ(extractListed(image, "/", drive.path("\\"), result),
            "Skipped:\tIndex.html (another entry has the same name)\n"
            "Skipped:\tsame.txt (another entry has the same name)\n"
            "Skipped:\tDocs (another entry has the same name)\n"
            "Skipped:\tboth (another entry has the same name)\n"
            "Folder:\tdocs\n"
            "File:\tdocs/b.txt\n"
            "File:\tindex.html\n"
            "File:\tsame.txt\n"
            "File:\tboth\n");
  EXPECT_EQ(result, Ok);
  TempDir expected;
  expected.write("index.html", "lower");
  expected.write("same.txt", "second");
  expected.write("docs/b.txt", "B");
  expected.write("both", "a file");
  EXPECT_EQ(compareTrees(expected.path(), drive.host()), "");
}

TEST(HostileExtract, ControlCharactersInNamesAreListedEscaped) {
  IsoBuilder iso;
  iso.file(iso.directory(IsoBuilder::Root, "red\x1b[31m"), "bell\a.txt", "x");
  TempDir dir;
  IsoImage image(text(iso.save(dir.path() / "escape.iso")));
  ASSERT_TRUE(image.valid()) << image.reason();
  TestDrive drive;
  CopyResult result;
  const std::string listing = extractListed(image, "/", drive.path("\\"), result);
  EXPECT_EQ(listing.find('\x1b'), std::string::npos);
  EXPECT_EQ(listing.find('\a'), std::string::npos);
  // Windows takes no control characters in file names: there the folder is
  // listed and not made.
#ifdef _WIN32
  EXPECT_EQ(listing, "Folder:\tred\\x1B[31m\n");
  EXPECT_EQ(result, DirectoryCreateFailed);
#else
  EXPECT_EQ(listing, "Folder:\tred\\x1B[31m\nFile:\tred\\x1B[31m/bell\\x07.txt\n");
  EXPECT_EQ(result, Ok);
#endif
}

#ifndef _WIN32

namespace {

// A read-only loop device on an image file, detached when the object goes.
class LoopDevice {
public:
  explicit LoopDevice(const std::string& image) {
    std::string command = "losetup --find --show --read-only '" + image + "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, pipe))
        device_ = std::string(line).substr(0, std::string(line).find('\n'));
      pclose(pipe);
    }
  }
  ~LoopDevice() {
    if (!device_.empty())
      std::system(("losetup --detach '" + device_ + "'").c_str());
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  // Empty when no device could be attached.
  const std::string& path() const { return device_; }

private:
  std::string device_;
};

} // namespace

// An optical drive's device, or a loop device, has no size in the file
// system's sense: the device's own size must serve.
TEST(HostileExtract, AnImageOnABlockDeviceExtracts) {
  if (geteuid() != 0)
    GTEST_SKIP() << "attaching a loop device needs root";
  LoopDevice loop(fixturePath("extract_tree.iso"));
  ASSERT_FALSE(loop.path().empty()) << "no loop device could be attached";
  IsoImage image(text(loop.path()));
  ASSERT_TRUE(image.valid()) << image.failure();
  TestDrive drive;
  EXPECT_EQ(image.extract("/", text(drive.path("\\"))), Ok);
  EXPECT_EQ(compareTrees(fixturePath("extract_tree"), drive.host()), "");
}

#endif

#ifndef _WIN32

// Every record may point at the same data, so a small image can ask for far
// more bytes than the destination holds.
TEST(HostileExtract, FilesThatDoNotFitWriteNothing) {
  // 200 records share the data of one sparse image of 4 GiB: 800 GiB.
  const uint32_t length = 0xFFFFF800;
  IsoBuilder iso;
  for (int i = 0; i < 200; ++i)
    iso.record(IsoBuilder::Root, "copy" + std::to_string(i), 0, length);
  TempDir dir;
  IsoImage image(text(iso.save(dir.path() / "shared.iso", uint64_t(4) << 30)));
  ASSERT_TRUE(image.valid()) << image.reason();
  EXPECT_EQ(image.totalFileBytes(""), 200 * uint64_t(length));

  TestDrive drive;
  uint64_t available = 0;
  ASSERT_TRUE(Platform::freeSpaceAt(drive.path("\\").c_str(), available));
  ASSERT_GT(image.totalFileBytes(""), available) << "the destination has more room than this test can fill";
  // In a child whose files may not grow past 1 MiB: should the check be
  // missing, the copies stop there instead of filling the disk.
  EXPECT_EQ(TestSupport::runInChild([&] { return image.extract("/", text(drive.path("\\out"))); }, 1 << 20),
            "exit " + std::to_string(DestinationOpenFailed));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/out")));
}

#endif
