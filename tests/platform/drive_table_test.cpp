/*
 * Checks how paths with drive letters become host paths. On POSIX a fixture points the program's
 * drive table at a directory of symbolic links, each test resolves paths through it, and the
 * earlier location is put back afterwards, since it outlives the test. On Windows the same call
 * must hand every path tried here back as it came.
 */
#include "platform/drive_table.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#ifndef _WIN32

// Each test builds its own table: drive F: on one directory, its device on a
// file, and nothing for G:.
class DriveTable : public ::testing::Test {
protected:
  void SetUp() override {
    drives = root.path() / "drives";
    fDir = root.path() / "keyF";
    std::filesystem::create_directories(drives);
    std::filesystem::create_directories(fDir);
    root.write("disk.img", "");
    // One colon names the drive's directory, two its device. The links are lower case while most
    // paths asked for say F:, so the lookup has to fold case.
    std::filesystem::create_directory_symlink(fDir, drives / "f:");
    std::filesystem::create_symlink(root.path() / "disk.img", drives / "f::");
    saved = Platform::driveTableLocation();
    Platform::setDriveTableLocation(drives.string());
  }
  void TearDown() override { Platform::setDriveTableLocation(saved); }

  TestSupport::TempDir root;
  std::filesystem::path drives, fDir;
  std::string saved;
};

TEST_F(DriveTable, TranslatesDrivePaths) {
  const std::string f = fDir.string();
  // Dots are resolved from the text alone, as none of these folders exist, and ".." stops at the
  // drive's root: F:\..\..\etc\passwd stays under keyF.
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"F:\\usb\\usbcreator.xml", f + "/usb/usbcreator.xml"},
      {"F:/img1/", f + "/img1/"},
      {"f:\\a\\\\b", f + "/a/b"},
      {"F:\\", f},
      {"F:", f},
      {"F:\\a\\.\\b\\..\\c", f + "/a/c"},
      {"F:\\..\\..\\etc\\passwd", f + "/etc/passwd"},
      {"F:/a/../../..", f},
      {"\\\\.\\F:", (root.path() / "disk.img").string()},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(Platform::hostPath(c.path, out)) << c.path;
    EXPECT_EQ(out, c.expected) << c.path;
  }
}

TEST_F(DriveTable, MissingLetterFailsLikeMissingDrive) {
  std::string out = "unchanged";
  for (const char* path : {"G:\\x", "G:", "\\\\.\\G:"}) {
    // Cleared so that ENOENT can only come from this call.
    errno = 0;
    EXPECT_FALSE(Platform::hostPath(path, out)) << path;
    EXPECT_EQ(errno, ENOENT) << path;
  }
  EXPECT_FALSE(Platform::driveDirectory('G', out));
  EXPECT_FALSE(Platform::driveDevice('1', out));
  ASSERT_TRUE(Platform::driveDirectory('F', out));
  EXPECT_EQ(out, fDir.string());
}

TEST_F(DriveTable, PathsWithoutLetterOnlySwapSeparators) {
  std::string out;
  // With no drive there is no root to stop at, so ".." is kept.
  ASSERT_TRUE(Platform::hostPath("\\tmp\\x\\..\\y", out));
  EXPECT_EQ(out, "/tmp/x/../y");
  ASSERT_TRUE(Platform::hostPath("relative\\name.txt", out));
  EXPECT_EQ(out, "relative/name.txt");
}

#else

TEST(DriveTable, WindowsPathsPassUnchanged) {
  for (const char* path : {"F:\\usb\\usbcreator.xml", "F:/img1/", "\\\\.\\F:", "C:\\..\\x"}) {
    std::string out;
    ASSERT_TRUE(Platform::hostPath(path, out));
    EXPECT_EQ(out, path);
  }
}

#endif
