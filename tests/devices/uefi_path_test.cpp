// The UEFI path of a key: its loader files on every key, its menu files on a
// multi-image key, the file that leads the UEFI menu to each entry's menu
// file, and the path given to a multi-image key made without it.

#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A key whose root "K:\" is a real directory, and a program directory with
// the BIOS menu files and, in efi/, the UEFI ones, each holding its name.
class UefiPath : public ::testing::Test {
protected:
  void SetUp() override {
    files.programDirectoryPath = TestSupport::writeProgramFolder(dir, "program");
    fs::create_directories(root());
    key.Open('K');
  }

  fs::path root() const { return dir.path() / "key"; }
  // Every file under the key's root with its bytes, by its path there.
  std::map<std::string, std::string> tree() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
      if (entry.is_regular_file())
        found[fs::relative(entry.path(), root()).generic_string()] = TestSupport::readWholeFile(entry.path());
    return found;
  }
  // A multi-image key with two entries as an earlier program made it: the
  // BIOS path alone.
  void makeKeyWithoutUefiPath() {
    ASSERT_TRUE(bios.installMenu());
    ASSERT_TRUE(key.AddBootMenuEntry("img1", "First 1.0", "one.cfg", CreateKey, "50"));
    ASSERT_TRUE(key.AddBootMenuEntry("img2", "Second 2.0", "two.cfg", AddImage, "50"));
    dir.write("key/img1/one.cfg", "MENU TITLE one\n");
    dir.write("key/img2/two.cfg", "MENU TITLE two\n");
    ASSERT_FALSE(fs::exists(root() / "EFI"));
  }

  TestSupport::TempDir dir;
  KeyFakes::KeyOnDirectory files{(dir.path() / "key").string()};
  KeyFakes::System system;
  TargetKey key{system.platform(files), system.host};
  Devices::BootPath& bios = key.BootPathOf(Devices::BootFiles::Path::Bios);
  Devices::BootPath& uefi = key.BootPathOf(Devices::BootFiles::Path::Uefi);
};

TEST_F(UefiPath, LoaderOnEveryKeyAndMenuFilesOnAMultiImageKey) {
  ASSERT_TRUE(uefi.installLoader());
  const std::map<std::string, std::string> loader = {{"EFI/BOOT/BOOTX64.EFI", "efi syslinux.efi\n"},
                                                     {"EFI/BOOT/ldlinux.e64", "efi ldlinux.e64\n"},
                                                     {"EFI/BOOT/libutil.c32", "efi libutil.c32\n"},
                                                     {"EFI/BOOT/menu.c32", "efi menu.c32\n"}};
  EXPECT_EQ(tree(), loader);
  ASSERT_TRUE(uefi.installMenu());
  std::map<std::string, std::string> both = loader;
  both["EFI/BOOT/syslinux.cfg"] = "efi syslinux.cfg\n";
  both["EFI/BOOT/mainmenu.cfg"] = "efi mainmenu.cfg\n";
  // The root's entries start "vesamenu.c32": under that name the text menu.
  both["EFI/BOOT/vesamenu.c32"] = "efi menu.c32\n";
  EXPECT_EQ(tree(), both);
  // Again on the same key: the files are replaced, nothing else happens.
  EXPECT_TRUE(uefi.installLoader());
  EXPECT_TRUE(uefi.installMenu());
  EXPECT_EQ(tree(), both);
}

TEST_F(UefiPath, AMissingFileFailsTheStep) {
  for (const char* missing : {"ldlinux.e64", "mainmenu.cfg"}) {
    fs::path source = dir.path() / "program" / "efi" / missing;
    fs::rename(source, dir.path() / "aside");
    EXPECT_FALSE(uefi.installLoader() && uefi.installMenu()) << missing;
    fs::rename(dir.path() / "aside", source);
  }
  // Something that is not a directory where EFI goes.
  fs::remove_all(root() / "EFI");
  dir.write("key/EFI", "a file");
  EXPECT_FALSE(uefi.installLoader());
}

TEST_F(UefiPath, EachEntryGetsTheWayToItsMenuFileWhereTheKeyHasTheUefiMenu) {
  ASSERT_TRUE(bios.installMenu());
  // Without the UEFI menu (a key made before it), only the root's menu grows.
  ASSERT_TRUE(key.AddBootMenuEntry("img1", "First 1.0", "one.cfg", CreateKey, "50"));
  EXPECT_FALSE(fs::exists(root() / "EFI"));
  ASSERT_TRUE(uefi.installLoader());
  ASSERT_TRUE(uefi.installMenu());
  const std::string rootMenu = TestSupport::readWholeFile(root() / "syslinux.cfg");
  ASSERT_TRUE(key.AddBootMenuEntry("img2", "Second 2.0", "two.cfg", AddImage, "50"));
  EXPECT_EQ(TestSupport::readWholeFile(root() / "EFI/BOOT/img2/two.cfg"), "INCLUDE /img2/two.cfg\n");
  // The root's menu got the entry as it always did.
  EXPECT_EQ(TestSupport::readWholeFile(root() / "syslinux.cfg"),
            rootMenu + "\nLABEL img2\nMENU LABEL Second 2.0\nKERNEL vesamenu.c32\nAPPEND img2/two.cfg mainmenu.cfg\n");
  // An entry without a menu file of its own has nothing to lead to.
  ASSERT_TRUE(key.AddBootMenuEntry("img3", "Third", "", AddImage, "50"));
  EXPECT_FALSE(fs::exists(root() / "EFI/BOOT/img3"));
}

TEST_F(UefiPath, AKeyMadeWithoutItGainsItAndKeepsItsBiosFiles) {
  makeKeyWithoutUefiPath();
  const std::map<std::string, std::string> before = tree();
  ASSERT_TRUE(key.MendBootPaths());
  std::map<std::string, std::string> after = tree();
  for (const auto& [path, bytes] : before) {
    EXPECT_EQ(after[path], bytes) << path;
    after.erase(path);
  }
  EXPECT_EQ(after, (std::map<std::string, std::string>{{"EFI/BOOT/BOOTX64.EFI", "efi syslinux.efi\n"},
                                                       {"EFI/BOOT/img1/one.cfg", "INCLUDE /img1/one.cfg\n"},
                                                       {"EFI/BOOT/img2/two.cfg", "INCLUDE /img2/two.cfg\n"},
                                                       {"EFI/BOOT/ldlinux.e64", "efi ldlinux.e64\n"},
                                                       {"EFI/BOOT/libutil.c32", "efi libutil.c32\n"},
                                                       {"EFI/BOOT/mainmenu.cfg", "efi mainmenu.cfg\n"},
                                                       {"EFI/BOOT/menu.c32", "efi menu.c32\n"},
                                                       {"EFI/BOOT/syslinux.cfg", "efi syslinux.cfg\n"},
                                                       {"EFI/BOOT/vesamenu.c32", "efi menu.c32\n"}}));
  // A key that has its UEFI path is left as it is.
  dir.write("key/EFI/BOOT/img1/one.cfg", "changed by hand\n");
  const std::map<std::string, std::string> mended = tree();
  EXPECT_TRUE(key.MendBootPaths());
  EXPECT_EQ(tree(), mended);
}

TEST_F(UefiPath, OnlyTheRootMenusOwnEntryLinesAreFollowed) {
  // Lines of other shapes, as a person may have written into the menu.
  dir.write("key/syslinux.cfg", "UI vesamenu.c32\r\n"
                                "APPEND img1/one.cfg mainmenu.cfg\r\n"
                                "APPEND initrd=/boot/initrd mainmenu.cfg\n"
                                "APPEND /abs/x.cfg mainmenu.cfg\n"
                                "APPEND a/b/c.cfg mainmenu.cfg\n"
                                "APPEND img2/two.cfg other.cfg\n"
                                "  APPEND img3/three.cfg mainmenu.cfg\n"
                                "APPEND img4/four.cfg mainmenu.cfg");
  ASSERT_TRUE(key.MendBootPaths());
  std::vector<std::string> led;
  for (const auto& entry : fs::recursive_directory_iterator(root() / "EFI/BOOT"))
    if (entry.is_regular_file() && entry.path().parent_path() != root() / "EFI/BOOT")
      led.push_back(fs::relative(entry.path(), root() / "EFI/BOOT").generic_string());
  std::sort(led.begin(), led.end());
  EXPECT_EQ(led, (std::vector<std::string>{"img1/one.cfg", "img4/four.cfg"}));
}

// The menu is read back from a key anyone may have written to. A line shaped
// as an entry whose names would lead elsewhere (a backslash is a separator
// on the key, a NUL ends a name, a name longer than FAT holds) is neither
// followed nor silently dropped: it is kept for the person to be told, and
// nothing outside EFI\BOOT changes. CR alone ends a line too.
TEST_F(UefiPath, MenuLinesThatWouldLeadElsewhereAreNamedNotFollowed) {
  dir.write("key/ldlinux.sys", "loader");
  dir.write("key/mainmenu.cfg", "main menu");
  dir.write("key/img1/one.cfg", "MENU TITLE one\n");
  const std::vector<std::string> hostile = {
      "APPEND x/..\\..\\..\\ldlinux.sys mainmenu.cfg",
      "APPEND img2/..\\img1\\one.cfg mainmenu.cfg",
      "APPEND ../mainmenu.cfg mainmenu.cfg",
      std::string("APPEND img\0x/one.cfg mainmenu.cfg", 33),
      "APPEND " + std::string(300, 'd') + "/one.cfg mainmenu.cfg",
      "APPEND two words/one.cfg mainmenu.cfg",
  };
  std::string menu = "UI vesamenu.c32\rAPPEND img1/one.cfg mainmenu.cfg\r";
  for (const std::string& line : hostile)
    menu += line + "\r";
  menu += "APPEND img3/three.cfg mainmenu.cfg\r";
  dir.write("key/syslinux.cfg", menu);
  const std::map<std::string, std::string> before = tree();

  ASSERT_TRUE(key.MendBootPaths());
  EXPECT_EQ(key.skippedMenuLines, hostile);
  std::map<std::string, std::string> after = tree();
  for (const auto& [path, bytes] : before)
    EXPECT_EQ(after[path], bytes) << path;
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(root() / "EFI/BOOT"))
    if (entry.is_directory())
      entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"img1", "img3"}));
  EXPECT_EQ(TestSupport::readWholeFile(root() / "EFI/BOOT/img3/three.cfg"), "INCLUDE /img3/three.cfg\n");
  // Nothing was made outside the key's EFI folder and the files it had.
  for (const auto& entry : fs::recursive_directory_iterator(root()))
    if (entry.is_regular_file()) {
      const std::string path = fs::relative(entry.path(), root()).generic_string();
      EXPECT_TRUE(before.count(path) || path.rfind("EFI/BOOT/", 0) == 0) << path;
    }
}

// A write of the path that fails says where: the run that called it names
// the place beneath its message.
TEST_F(UefiPath, AWriteThatFailsNamesItsPlace) {
  makeKeyWithoutUefiPath();
  dir.write("key/EFI/BOOT/img2", "a file where the entry's folder goes");
  EXPECT_FALSE(key.MendBootPaths());
  EXPECT_EQ(key.bootStepFailure.rfind("K:\\EFI\\BOOT\\img2: ", 0), 0u) << key.bootStepFailure;
  fs::remove_all(root() / "syslinux.cfg");
  fs::create_directory(root() / "syslinux.cfg");
  EXPECT_FALSE(key.AddBootMenuEntry("img3", "Third", "three.cfg", AddImage, "50"));
  EXPECT_EQ(key.bootStepFailure.rfind("K:\\syslinux.cfg", 0), 0u) << key.bootStepFailure;
}

TEST_F(UefiPath, AKeyWithAnotherUefiLoaderOrNoMenuIsNotMended) {
  // The image's own loader stays the key's.
  dir.write("key/syslinux.cfg", "APPEND img1/one.cfg mainmenu.cfg\n");
  dir.write("key/EFI/BOOT/BOOTX64.EFI", "another loader");
  EXPECT_TRUE(key.MendBootPaths());
  EXPECT_EQ(tree().size(), 2u);
  // Without the root's menu there is nothing to lead to: nothing is written.
  fs::remove_all(root());
  fs::create_directories(root());
  EXPECT_FALSE(key.MendBootPaths());
  EXPECT_TRUE(fs::is_empty(root()));
}

} // namespace
