/*
 * Exercises a key's boot menu on real directories: copying the menu files from the program folder,
 * appending entries to syslinux.cfg, recognising a marked key and rounding free space. The fixture
 * routes K: paths to a temporary directory through KeyOnDirectory, so a test calls TargetKey or
 * its BIOS BootPath and then reads the outcome straight from disk. An entry can be appended only
 * once syslinux.cfg is there, put by installMenu or by the test.
 */
#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const std::string menuTemplate = "SERIAL 0 115200\nUI vesamenu.c32\nINCLUDE common.cfg\n";

// A key whose root "K:\" is a real directory, and a program directory that
// holds the menu files.
class BootMenu : public ::testing::Test {
protected:
  void SetUp() override {
    files.programDirectoryPath = TestSupport::writeProgramFolder(dir, "program");
    dir.write("program/syslinux.cfg", menuTemplate);
    fs::create_directories(root());
    // The letter has to be K: KeyOnDirectory redirects only K: paths, and another letter would
    // reach the machine's own drives.
    key.Open('K');
  }

  fs::path root() const { return dir.path() / "key"; }
  std::string syslinuxCfg() const { return TestSupport::readWholeFile(root() / "syslinux.cfg"); }
  std::vector<std::string> rootNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root()))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declaration order matters: files needs dir's path, key is built from system and files, and
  // bios refers into key.
  TestSupport::TempDir dir;
  KeyFakes::KeyOnDirectory files{(dir.path() / "key").string()};
  KeyFakes::System system;
  TargetKey key{system.platform(files), system.host};
  Devices::BootPath& bios = key.BootPathOf(Devices::BootFiles::Path::Bios);
};

TEST_F(BootMenu, ANewKeyGetsTheMenuFilesAndTheirModules) {
  // An older file on the key is replaced.
  dir.write("key/syslinux.cfg", "old\n");
  EXPECT_TRUE(bios.installMenu());
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"common.cfg", "libcom32.c32", "libutil.c32", "mainmenu.cfg",
                                                   "nwmboot.cfg", "nwusb.jpg", "syslinux.cfg", "vesamenu.c32"}));
  EXPECT_EQ(syslinuxCfg(), menuTemplate);
  EXPECT_EQ(TestSupport::readWholeFile(root() / "libutil.c32"), "bios libutil.c32\n");
  EXPECT_TRUE(key.IsMultiBootKey());
}

TEST_F(BootMenu, CopiedFilesCanBeChangedAfterwards) {
  const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::path source = dir.path() / "program" / "syslinux.cfg";
  // A copy that took over the source's permissions would be read-only. Root may append to such a
  // file all the same, so the permission bit is checked as well as the append.
  fs::permissions(source, writable, fs::perm_options::remove);
  bool installed = bios.installMenu();
  // Restored before the ASSERT, which would otherwise leave the test with the source still
  // read-only.
  fs::permissions(source, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(installed);
  EXPECT_NE(fs::status(root() / "syslinux.cfg").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_TRUE(key.AddBootMenuEntry("img1", "T", "img1.cfg", CreateKey, "0"));
}

TEST_F(BootMenu, AMissingFileStopsTheCopyThere) {
  struct Case {
    const char* missing;
    std::vector<std::string> copied;
  } cases[] = {
      {"nwusb.jpg", {"common.cfg", "nwmboot.cfg"}},
      {"libutil.c32",
       {"common.cfg", "libcom32.c32", "mainmenu.cfg", "nwmboot.cfg", "nwusb.jpg", "syslinux.cfg", "vesamenu.c32"}},
  };
  for (const Case& c : cases) {
    // Files left by the previous case would show up in the listing and hide where this copy
    // stopped.
    fs::remove_all(root());
    fs::create_directories(root());
    fs::path missing = dir.path() / "program" / c.missing;
    // Moved aside rather than deleted, since the next case needs the full folder again.
    fs::rename(missing, dir.path() / "aside");
    EXPECT_FALSE(bios.installMenu()) << c.missing;
    EXPECT_EQ(rootNames(), c.copied) << c.missing;
    fs::rename(dir.path() / "aside", missing);
  }
}

TEST_F(BootMenu, EntriesAreAppendedByteForByte) {
  dir.write("key/syslinux.cfg", menuTemplate);
  EXPECT_TRUE(key.AddBootMenuEntry("img1", "Server Tools 2.0 x64", "img1.cfg", CreateKey, "300"));
  EXPECT_EQ(syslinuxCfg(), menuTemplate + "\n"
                                          "LABEL img1\n"
                                          "MENU LABEL Server Tools 2.0 x64\n"
                                          "KERNEL vesamenu.c32\n"
                                          "APPEND img1/img1.cfg mainmenu.cfg\n"
                                          "\n"
                                          "TIMEOUT 300\n"
                                          "ONTIMEOUT img1\n");
  // A further image adds its five lines only; the first stays the default.
  std::string before = syslinuxCfg();
  // The timeout of 50 must not reach the file: with AddImage no TIMEOUT or ONTIMEOUT line is
  // added.
  EXPECT_TRUE(key.AddBootMenuEntry("img2", "Rescue 1.1", "boot.cfg", AddImage, "50"));
  EXPECT_EQ(syslinuxCfg(), before + "\nLABEL img2\nMENU LABEL Rescue 1.1\nKERNEL vesamenu.c32\n"
                                    "APPEND img2/boot.cfg mainmenu.cfg\n");
}

// Percent sequences must come through unchanged, which they would not if a value were used as a
// format string. An empty config name still leaves the slash, as in "APPEND img1/".
TEST_F(BootMenu, ValuesAreWrittenAsTheyAre) {
  struct Case {
    const char* directory;
    const char* title;
    const char* config;
    const char* timeout;
    const char* appended;
  } cases[] = {
      {"img1", "T", "", "0",
       "\nLABEL img1\nMENU LABEL T\nKERNEL vesamenu.c32\nAPPEND img1/ mainmenu.cfg\n"
       "\nTIMEOUT 0\nONTIMEOUT img1\n"},
      {"d", "100% %s %d \\n", "c%s", "%s",
       "\nLABEL d\nMENU LABEL 100% %s %d \\n\nKERNEL vesamenu.c32\nAPPEND d/c%s mainmenu.cfg\n"
       "\nTIMEOUT %s\nONTIMEOUT d\n"},
  };
  for (const Case& c : cases) {
    dir.write("key/syslinux.cfg", "");
    EXPECT_TRUE(key.AddBootMenuEntry(c.directory, c.title, c.config, CreateKey, c.timeout));
    EXPECT_EQ(syslinuxCfg(), c.appended);
  }
}

TEST_F(BootMenu, WithoutSyslinuxCfgNothingIsWritten) {
  EXPECT_FALSE(key.AddBootMenuEntry("img1", "T", "img1.cfg", CreateKey, "0"));
  EXPECT_FALSE(fs::exists(root() / "syslinux.cfg"));
  fs::create_directory(root() / "syslinux.cfg");
  EXPECT_FALSE(key.AddBootMenuEntry("img1", "T", "img1.cfg", CreateKey, "0"));
  EXPECT_TRUE(fs::is_empty(root() / "syslinux.cfg"));
}

TEST_F(BootMenu, MarkerAndImageDirectoriesAreToldByKind) {
  EXPECT_FALSE(key.IsMultiBootKey());
  EXPECT_FALSE(key.HasImageDirectory("img1"));
  // Both names now exist but with the wrong kind: a directory where the marker file belongs and a
  // file where the image directory belongs.
  fs::create_directory(root() / "nwmboot.cfg");
  dir.write("key/img1", "a file, not a directory");
  EXPECT_FALSE(key.IsMultiBootKey());
  EXPECT_FALSE(key.HasImageDirectory("img1"));
  fs::remove(root() / "nwmboot.cfg");
  fs::remove(root() / "img1");
  dir.write("key/nwmboot.cfg", "");
  fs::create_directory(root() / "img1");
  EXPECT_TRUE(key.IsMultiBootKey());
  EXPECT_TRUE(key.HasImageDirectory("img1"));
  EXPECT_FALSE(key.HasImageDirectory("img2"));
}

// The remainder is dropped: 1048575 bytes give 0 and 1073741823 give 1023. An unknown size gives 0
// although the fake also sets bytes worth 1024 MB. 5 << 40 does not fit 32 bits, so it must be
// divided by 1048576 before narrowing to reach 5242880.
TEST_F(BootMenu, FreeSpaceInWholeMegabytes) {
  struct Case {
    bool known;
    uint64_t bytes;
    uint32_t megabytes;
  } cases[] = {
      {true, 1048575, 0},
      {true, 1048576, 1},
      {true, 1073741823, 1023},
      {false, 1073741824, 0},
      {true, uint64_t(5) << 40, 5242880},
  };
  for (const Case& c : cases) {
    files.freeSpaceKnown = c.known;
    files.freeBytes = c.bytes;
    EXPECT_EQ(key.FreeSpaceMB(), c.megabytes) << c.bytes;
  }
}

} // namespace
