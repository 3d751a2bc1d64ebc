/*
 * Copies a fixture image, whole, by path or by wildcard, onto a test drive and checks both the
 * returned code and what lies on the drive afterwards. Sources are paths inside the image;
 * destinations are built with drive.path, and the results are read back through drive.host. The
 * expected bytes come from a directory tree kept as a fixture under the image's name. Tests on the
 * fixture class share no state, since gtest builds a new image and drive for each, so setting
 * verbose in one does not reach the next.
 */
#include "common/iso/iso_image.h"
#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Common::Filesystem;
using Common::IsoImage;
using TestSupport::compareTrees;
using TestSupport::fixturePath;
using TestSupport::readWholeFile;
using TestSupport::TestDrive;

namespace {

Common::string text(const std::string& s) { return Common::string(s.c_str(), s.size()); }

class IsoExtract : public ::testing::Test {
protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use the image without
  // checking it again.
  void SetUp() override { ASSERT_TRUE(image.valid()) << fixturePath("extract_tree.iso"); }

  std::filesystem::path tree(const std::string& relative = "") const {
    std::filesystem::path root = fixturePath("extract_tree");
    // Joining an empty path would add a trailing separator, so the root is returned as it is.
    return relative.empty() ? root : root / relative;
  }

  IsoImage image{text(fixturePath("extract_tree.iso"))};
  TestDrive drive;
};

} // namespace

TEST_F(IsoExtract, TheWholeImageIntoADriveRootReproducesItsTree) {
  // The form the key's root is given in: the letter followed by ":/".
  EXPECT_EQ(image.extract("/", text(drive.path("/"))), Ok);
  EXPECT_EQ(compareTrees(tree(), drive.host()), "");
}

TEST_F(IsoExtract, IntoAMissingDirectoryCreatesItFirst) {
  EXPECT_EQ(image.extract("\\Sub", text(drive.path("\\new\\deep\\dst"))), Ok);
  // The contents of Sub land directly in dst, with no Sub folder in between.
  EXPECT_EQ(compareTrees(tree("Sub"), drive.host("/new/deep/dst")), "");
}

TEST_F(IsoExtract, SingleFiles) {
  std::filesystem::create_directories(drive.host("/dir"));
  // The lookup ignores case, but the file arrives under the image's own spelling. The destination
  // is an existing directory, so the name is added to it.
  EXPECT_EQ(image.extract("usb/usbcreator.xml", text(drive.path("\\dir"))), Ok);
  EXPECT_EQ(readWholeFile(drive.host("/dir/usbcreator.xml")), readWholeFile(tree("USB/usbcreator.xml")));

  // Here the last part of the destination is no existing directory, so it becomes the new file's
  // name.
  EXPECT_EQ(image.extract("\\USB\\USBCREATOR.XML", text(drive.path("\\dir\\named.xml"))), Ok);
  EXPECT_EQ(readWholeFile(drive.host("/dir/named.xml")), readWholeFile(tree("USB/usbcreator.xml")));

  EXPECT_EQ(image.extract("/empty.txt", text(drive.path("\\dir"))), Ok);
  EXPECT_TRUE(std::filesystem::exists(drive.host("/dir/empty.txt")));
  EXPECT_EQ(std::filesystem::file_size(drive.host("/dir/empty.txt")), 0u);

  // A file path whose directory is missing cannot be opened.
  EXPECT_EQ(image.extract("/one.txt", text(drive.path("\\nodir\\one.txt"))), DestinationOpenFailed);
  // A path that names nothing, taken as a file.
  EXPECT_EQ(image.extractFile("/nothing.txt", text(drive.path("\\dir\\nothing.txt"))), SourceOpenFailed);
  // A failed lookup must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(drive.host("/dir/nothing.txt")));
}

TEST_F(IsoExtract, AnExistingFileIsAppendedTo) {
  drive.write("/dir/one.txt", "0123456789");
  EXPECT_EQ(image.extract("one.txt", text(drive.path("\\dir"))), Ok);
  // The ten bytes already there stay and the image's single "x" follows, eleven in all. A caller
  // that wants a fresh copy has to remove the old file first.
  EXPECT_EQ(readWholeFile(drive.host("/dir/one.txt")), "0123456789x");
}

TEST_F(IsoExtract, RequestsThatAreRefused) {
  drive.write("/file.txt", "f");
  std::filesystem::create_directories(drive.host("/dst"));
  struct Case {
    const char* source;
    std::string destination;
    CopyResult expected;
  } cases[] = {
      {"/", "\\new\\*", WildcardInDestination},
      {"/one.txt", "\\dst\\*.txt", WildcardInDestination},
      {"\\cfgs\\*.cfg", "\\notyet", WildcardNeedsDirectory},
      {"\\cfgs\\*.cfg", "\\file.txt", WildcardNeedsDirectory},
      {"/Sub", "\\file.txt", DestinationIsFile},
      {"/no/such/thing", "\\dst", SourceMissing},
      {"/no/such/thing", "\\created", SourceMissing},
  };
  // The cases run one after another on the same drive, so anything a refused request left behind
  // is still there for the checks below.
  for (const auto& c : cases)
    EXPECT_EQ(image.extract(c.source, text(drive.path(c.destination))), c.expected)
        << c.source << " -> " << c.destination;
  EXPECT_FALSE(std::filesystem::exists(drive.host("/new")));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/notyet")));
  // The missing source has to be noticed before the destination directory is made.
  EXPECT_FALSE(std::filesystem::exists(drive.host("/created")));
  EXPECT_TRUE(std::filesystem::is_empty(drive.host("/dst")));
  EXPECT_EQ(readWholeFile(drive.host("/file.txt")), "f");
}

TEST_F(IsoExtract, WildcardSelectsTopLevelEntries) {
  // A wildcard request does not create its destination, so the directory has to exist beforehand.
  std::filesystem::create_directories(drive.host("/dst"));
  EXPECT_EQ(image.extract("\\cfgs\\*.cfg", text(drive.path("\\dst"))), Ok);
  TestSupport::TempDir expected;
  expected.write("a.cfg", "a");
  expected.write("x.cfg.cfg", "xx");
  // The pattern is matched against the top-level name only: the directory menu.cfg matches and
  // comes with all it holds, even other.bin, which does not fit *.cfg.
  expected.write("menu.cfg/inside.txt", "inside");
  expected.write("menu.cfg/deeper/other.bin", "deep");
  EXPECT_EQ(compareTrees(expected.path(), drive.host("/dst")), "");
}

TEST_F(IsoExtract, VerboseListsFoldersBeforeFilesOnce) {
  image.verbose = true;
  // The capture redirects the descriptor beneath stdio's buffer, so text is flushed before it
  // starts and again before it is read.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  CopyResult result = image.extract("/USB", text(drive.path("\\out")));
  std::fflush(stdout);
  std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, Ok);
  // Paths are listed from the image's root, not from the destination. The requested folder gets no
  // line itself, and BOOT is finished before the files beside it.
  EXPECT_EQ(listing, "Folder:\tUSB/BOOT\n"
                     "File:\tUSB/BOOT/LOADER.BIN\n"
                     "File:\tUSB/A.TXT\n"
                     "File:\tUSB/usbcreator.xml\n");
}

TEST_F(IsoExtract, ListingIsSilentUnlessAskedFor) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  EXPECT_EQ(image.extract("/USB", text(drive.path("\\out"))), Ok);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

namespace {

// Compares two large files a block at a time.
bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  std::string x(1 << 20, '\0'), y(1 << 20, '\0');
  while (left && right) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    // Only the bytes just read count, as a short last block leaves older data in the rest of the
    // buffer. Different counts mean different lengths.
    if (left.gcount() != right.gcount() || x.compare(0, left.gcount(), y, 0, right.gcount()) != 0)
      return false;
  }
  // The loop also ends when a file did not open or a read failed; end of file is then not set, and
  // the result is false.
  return left.eof() && right.eof();
}

} // namespace

TEST(IsoExtractLarge, AFileOfFourHundredMebibytesArrivesWhole) {
  IsoImage image(text(fixturePath("extract_big.iso")));
  ASSERT_TRUE(image.valid());
  TestDrive drive;
  EXPECT_EQ(image.extract("/", text(drive.path("\\"))), Ok);
  std::filesystem::path source = std::filesystem::path(fixturePath("extract_big")) / "big.bin";
  // A wrong size stops the test here, before the long comparison.
  ASSERT_EQ(std::filesystem::file_size(drive.host("/big.bin")), std::filesystem::file_size(source));
  EXPECT_TRUE(sameBytes(source, drive.host("/big.bin")));
}

#ifndef _WIN32

// A write that falls short gives the same code as a destination that cannot be opened. The child's
// files stay on the drive, where the parent can measure them.
TEST_F(IsoExtract, AFileThatCannotBeWrittenWholeFailsTheRequest) {
  // In a child whose files may not grow past 1 MiB, as on a nearly full key.
  EXPECT_EQ(TestSupport::runInChild([&] { return image.extract("/", text(drive.path("\\out"))); }, 1 << 20),
            "exit " + std::to_string(DestinationOpenFailed));
  // The 1 MiB file fits exactly; the 3 MiB one below Sub does not.
  EXPECT_EQ(std::filesystem::file_size(drive.host("/out/Sub/Deeper/Mixed Case.bin")), 1u << 20);
}

// The bytes extracted are those of the file whose tree was read, even when
// its path names another file of the same size by the time they are copied.
TEST(IsoExtractOpened, BytesComeFromTheFileOpenedNotFromItsPath) {
  TestSupport::TempDir images;
  const std::filesystem::path path = images.path() / "image.iso";
  // The test replaces the image, so it works on a copy and leaves the fixture alone.
  std::filesystem::copy_file(fixturePath("extract_tree.iso"), path);
  IsoImage opened(text(path.string()));
  ASSERT_TRUE(opened.valid());
  const std::filesystem::path other = images.write("other.iso", std::string(std::filesystem::file_size(path), '\x5a'));
  // On POSIX systems a rename over an open file changes only what the path names; the open
  // descriptor still reads the old file.
  std::filesystem::rename(other, path);

  TestDrive drive;
  EXPECT_EQ(opened.extract("/", text(drive.path("/"))), Ok);
  EXPECT_EQ(compareTrees(fixturePath("extract_tree"), drive.host()), "");
}

#endif

// A stop asked for before the next file ends the extraction there with its
// own code: no file is begun after it, and what it counted is what it wrote.
TEST_F(IsoExtract, AStopEndsTheExtractionBeforeItsNextFile) {
  CopyProgress progress;
  // Set before the call, so the stop must be seen ahead of the very first file.
  progress.stop = true;
  EXPECT_EQ(image.extract("/", text(drive.path("/")), &progress), Stopped);
  EXPECT_EQ(progress.filesDone, 0u);
  EXPECT_EQ(progress.bytesDone, 0u);
  // Directories may already have been made by then, so only regular files count as a failure.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.host()))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}
