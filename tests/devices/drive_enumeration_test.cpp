#include "devices/drive_enumeration.h"
#include "platform/system_error.h"
#include "platform/volumes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include "platform/drive_table.h"
#include "tests/support/temp_dir.h"
#endif

namespace {

// Bytes in use on the file system holding `path`, asked through the standard
// library rather than the code under test. Other programs write to the same
// disk while the tests run, so the figure checked is compared with the two
// taken just before and after it.
template <class Check> void withSteadyUsedBytes(const std::filesystem::path& path, Check check) {
  int64_t lastMeasured = 0, lastBefore = 0, lastAfter = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    auto before = std::filesystem::space(path);
    int64_t measured = check.measure();
    auto after = std::filesystem::space(path);
    lastBefore = static_cast<int64_t>(before.capacity - before.available);
    lastAfter = static_cast<int64_t>(after.capacity - after.available);
    lastMeasured = measured;
    // Other tests write while this one runs: a figure that lies between the
    // two taken around the call is one the disk really showed.
    if (measured >= std::min(lastBefore, lastAfter) && measured <= std::max(lastBefore, lastAfter))
      return;
  }
  ADD_FAILURE() << "used bytes of " << path << ": " << lastMeasured << ", never between the disk's own figures ("
                << lastBefore << " and " << lastAfter << ")";
}

struct UsedBytesOf {
  char letter;
  int64_t measure() const { return Devices::UsedBytes(letter); }
};

} // namespace

#ifndef _WIN32

// A drive table as the Linux side fills it: C: a fixed disk with a label, E: a
// CD/DVD drive with a disc, G: a CD/DVD drive without one, K: a removable disk
// without a label, X: a drive of a type we do not know.
class DriveEnumeration : public ::testing::Test {
protected:
  void SetUp() override {
    drives = root.path() / "drives";
    std::filesystem::create_directories(drives);
    addDrive('c', "C", nullptr, "SYSTEM\n");
    addDrive('e', "E", "cdrom\n", "PRODUCT_DVD\r\n");
    std::filesystem::create_directory_symlink(root.path() / "no-disc-in-g", drives / "g:");
    root.write("drives/g:type", "cdrom");
    addDrive('k', "K", "removable", nullptr);
    addDrive('x', "X", "floppy", "OLD");
    saved = Platform::driveTableLocation();
    Platform::setDriveTableLocation(drives.string());
  }
  void TearDown() override { Platform::setDriveTableLocation(saved); }

  void addDrive(char letter, const char* directory, const char* type, const char* label) {
    std::filesystem::create_directories(root.path() / directory);
    std::filesystem::create_directory_symlink(root.path() / directory, drives / (std::string(1, letter) + ":"));
    if (type)
      root.write("drives/" + std::string(1, letter) + ":type", type);
    if (label)
      root.write("drives/" + std::string(1, letter) + ":label", label);
  }

  static std::string marked(const bool (&flags)[26]) {
    std::string letters;
    for (int i = 0; i < 26; ++i)
      if (flags[i])
        letters += static_cast<char>('A' + i);
    return letters;
  }

  TestSupport::TempDir root;
  std::filesystem::path drives;
  std::string saved;
};

TEST_F(DriveEnumeration, MarksCdDvdDrivesWithAndWithoutDisc) {
  EXPECT_EQ(Platform::logicalDrives(), (1u << 2) | (1u << 4) | (1u << 6) | (1u << 10) | (1u << 23));
  bool flags[26];
  for (bool& flag : flags)
    flag = true;
  EXPECT_TRUE(Devices::FindDrives(flags));
  EXPECT_EQ(marked(flags), "EG");
}

TEST_F(DriveEnumeration, RescanForgetsDrivesThatWent) {
  bool flags[26] = {};
  Devices::FindDrives(flags);
  ASSERT_EQ(marked(flags), "EG");
  std::filesystem::remove(drives / "e:");
  Devices::FindDrives(flags);
  EXPECT_EQ(marked(flags), "G");
  std::filesystem::remove_all(drives);
  std::filesystem::create_directories(drives);
  EXPECT_TRUE(Devices::FindDrives(flags));
  EXPECT_EQ(marked(flags), "");
}

TEST_F(DriveEnumeration, DriveTypesComeFromTheTable) {
  struct Case {
    const char* root;
    Platform::DriveType type;
  } cases[] = {
      {"C:\\", Platform::DriveType::Fixed},           {"e:\\", Platform::DriveType::CdRom},
      {"G:\\", Platform::DriveType::CdRom},           {"K:\\", Platform::DriveType::Removable},
      {"X:\\", Platform::DriveType::Unknown},         {"Q:\\", Platform::DriveType::NoRootDirectory},
      {"/tmp", Platform::DriveType::NoRootDirectory},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::driveType(c.root), c.type) << c.root;
}

TEST_F(DriveEnumeration, VolumeNames) {
  struct Case {
    char letter;
    const char* label;
  } cases[] = {
      {'C', "SYSTEM"}, {'E', "PRODUCT_DVD"}, {'e', "PRODUCT_DVD"},
      {'G', ""},  // no disc: no label and no question to the user
      {'K', ""},  // a volume without a label
      {'Q', ""},  // no such drive
      {'\0', ""}, // no drive selected yet
  };
  for (const auto& c : cases)
    EXPECT_EQ(Devices::VolumeName(c.letter), c.label) << "letter " << int(c.letter);
}

TEST_F(DriveEnumeration, UsedBytesOfTheDrivesVolume) {
  withSteadyUsedBytes(root.path() / "E", UsedBytesOf{'E'});
  // A volume that cannot be asked is a failure with its reason, never a
  // measure of 0 that a caller would take for an empty disc.
  for (char letter : {'G' /* no medium */, 'Q' /* no such drive */, '\0' /* none selected */}) {
    Platform::setLastSystemError(0);
    EXPECT_EQ(Devices::UsedBytes(letter), -1) << "letter " << int(letter);
    EXPECT_NE(Platform::lastSystemError(), 0) << "letter " << int(letter);
  }
}

// A key whose mount went (pulled out, or its mount taken away) leaves its
// folder behind on another file system. Measured there, a key gone would
// be judged as full as that file system: the CD/DVD branch's completeness
// check could call it made. A drive of a device is measured only where a
// file system is mounted at its folder.
TEST_F(DriveEnumeration, AKeyWhoseMountWentIsNotMeasured) {
  std::filesystem::create_symlink("/dev/null", drives / "k::");
  Platform::setLastSystemError(0);
  EXPECT_EQ(Devices::UsedBytes('K'), -1);
  EXPECT_NE(Platform::lastSystemError(), 0);
  uint64_t free = 0, total = 0;
  EXPECT_FALSE(Platform::diskFreeSpace("K:\\", free, total));
  // With a file system mounted there it is measured again. Mounting needs
  // root; the folder of the root file system stands in for a mount point.
  std::filesystem::remove(drives / "k:");
  std::filesystem::create_directory_symlink("/", drives / "k:");
  EXPECT_GE(Devices::UsedBytes('K'), 0);
}

// The flush before a key is judged reaches the drive's file system, and
// fails with a reason where there is none to reach: no medium, no such
// drive, a key whose mount went.
TEST_F(DriveEnumeration, FlushReachesOnlyAVolumeThatIsThere) {
  EXPECT_TRUE(Devices::VolumeFlushed('E'));
  std::filesystem::create_symlink("/dev/null", drives / "k::");
  for (char letter : {'G', 'Q', '\0', 'K'}) {
    Platform::setLastSystemError(0);
    EXPECT_FALSE(Devices::VolumeFlushed(letter)) << "letter " << int(letter);
    EXPECT_NE(Platform::lastSystemError(), 0) << "letter " << int(letter);
  }
}

#else

namespace {

char firstMissingLetter() {
  uint32_t drives = Platform::logicalDrives();
  for (int i = 0; i < 26; ++i)
    if (!(drives & (1u << i)))
      return static_cast<char>('A' + i);
  return '\0';
}

} // namespace

// Wine maps C: to the prefix's drive_c and Z: to the Unix root, both fixed.
TEST(DriveEnumeration, WineDrivesAreNotCdDvd) {
  uint32_t drives = Platform::logicalDrives();
  ASSERT_TRUE(drives & (1u << 2));
  ASSERT_TRUE(drives & (1u << 25));
  bool flags[26];
  for (bool& flag : flags)
    flag = true;
  EXPECT_TRUE(Devices::FindDrives(flags));
  EXPECT_FALSE(flags[2]);
  EXPECT_FALSE(flags[25]);
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (1u << i))) {
      EXPECT_FALSE(flags[i]) << static_cast<char>('A' + i);
    }
  }
  EXPECT_EQ(Platform::driveType("C:\\"), Platform::DriveType::Fixed);
}

TEST(DriveEnumeration, MissingDriveHasNoLabelAndNoBytes) {
  char missing = firstMissingLetter();
  ASSERT_NE(missing, '\0');
  EXPECT_EQ(Devices::VolumeName(missing), "");
  EXPECT_EQ(Devices::VolumeName('\0'), "");
  for (char letter : {missing, '\0'}) {
    Platform::setLastSystemError(0);
    EXPECT_EQ(Devices::UsedBytes(letter), -1) << "letter " << int(letter);
    EXPECT_NE(Platform::lastSystemError(), 0) << "letter " << int(letter);
  }
}

TEST(DriveEnumeration, UsedBytesOfWineDrives) {
  withSteadyUsedBytes("C:\\", UsedBytesOf{'C'});
  withSteadyUsedBytes("Z:\\", UsedBytesOf{'Z'});
}

#endif
