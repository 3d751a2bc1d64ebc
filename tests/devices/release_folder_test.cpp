// The Windows release folder is what a user unpacks: every file the program
// opens beside itself at run time is there, by the program's own names, and
// the SYSLINUX it ships is our 64-bit build with its licence and note.

#include "devices/target_key.h"
#include "tests/support/temp_dir.h"
#include "wizard/language_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32

namespace {

namespace fs = std::filesystem;

TEST(ReleaseFolder, HoldsEveryFileTheProgramOpensBesideIt) {
  const fs::path release = TARNWICK_RELEASE_DIR;
  std::vector<std::string> needed = {"tarnwick.exe", TargetKey::InstallerProgram};
  for (const Devices::BootFiles::File& file : Devices::BootFiles::All) {
    needed.push_back(file.besideProgram);
    std::replace(needed.back().begin(), needed.back().end(), '\\', '/');
  }
  for (const char* language : {"English", "Japanese"})
    needed.push_back(std::string("eula.") + LanguageCodes::fromLanguageName(language).licence);
  for (const std::string& name : needed) {
    std::error_code error;
    EXPECT_TRUE(fs::is_regular_file(release / name)) << name;
    EXPECT_GT(fs::file_size(release / name, error), 0u) << name;
  }
}

TEST(ReleaseFolder, ShipsTheUefiLoaderWithItsModules) {
  const fs::path efi = fs::path(TARNWICK_RELEASE_DIR) / "efi";
  // An x86-64 UEFI application: a PE image for machine x64.
  const std::string loader = TestSupport::readWholeFile(efi / "syslinux.efi");
  ASSERT_GT(loader.size(), 0x200u);
  EXPECT_EQ(loader.substr(0, 2), "MZ");
  const size_t pe = static_cast<unsigned char>(loader[0x3C]) | static_cast<unsigned char>(loader[0x3D]) << 8;
  ASSERT_LT(pe + 6, loader.size());
  EXPECT_EQ(loader.substr(pe, 6), std::string("PE\0\0\x64\x86", 6));
  // Its modules are 64-bit ELF files, not the BIOS build's 32-bit ones.
  for (const char* name : {"ldlinux.e64", "menu.c32", "libutil.c32"})
    EXPECT_EQ(TestSupport::readWholeFile(efi / name).substr(0, 5), "\x7f" "ELF\x02") << name;
}

TEST(ReleaseFolder, ShipsTheSyslinuxWeBuiltWithItsLicence) {
  const fs::path release = TARNWICK_RELEASE_DIR;
  // A 64-bit Windows program: "MZ", then the PE header with machine x64.
  const std::string installer = TestSupport::readWholeFile(release / TargetKey::InstallerProgram);
  ASSERT_GT(installer.size(), 0x200u);
  EXPECT_EQ(installer.substr(0, 2), "MZ");
  const size_t pe = static_cast<unsigned char>(installer[0x3C]) | static_cast<unsigned char>(installer[0x3D]) << 8;
  ASSERT_LT(pe + 6, installer.size());
  EXPECT_EQ(installer.substr(pe, 6), std::string("PE\0\0\x64\x86", 6));
  // The installer and the menu modules are the one build's files.
  const fs::path built = TARNWICK_SYSLINUX_BUILD_DIR;
  for (const char* name : {"syslinux.exe", "vesamenu.c32", "libcom32.c32", "libutil.c32"})
    EXPECT_EQ(TestSupport::readWholeFile(release / name), TestSupport::readWholeFile(built / name)) << name;
  EXPECT_NE(TestSupport::readWholeFile(release / "SYSLINUX-COPYING.txt").find("GNU GENERAL PUBLIC LICENSE"),
            std::string::npos);
  std::string version = TestSupport::readWholeFile(built / "VERSION");
  ASSERT_FALSE(version.empty());
  version.pop_back(); // the line's end
  EXPECT_NE(TestSupport::readWholeFile(release / "SYSLINUX.txt").find(version), std::string::npos) << version;
}

} // namespace

#endif
