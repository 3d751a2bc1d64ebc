// A key on loop devices presented as a USB disk, and runs of the program that
// cannot finish: an add killed at each step of its work leaves the key's
// menu and the images on it as they were, and the add can be done again; a
// copy over a file of the image leaves a sound volume that --verify reads
// back; a disk that stops being a key is not written to by an add. Needs
// root and loop devices; skipped without them.

#ifdef __linux__

#include "platform/drive_release.h"
#include "tests/support/fat_check.h"
#include "tests/support/fixtures.h"
#include "tests/support/presented_disk.h"
#include "tests/support/program_run.h"
#include "tests/ui/cli/cli_bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint64_t MiB = 1ull << 20;
const std::string program = TARNWICK_CLI_PROGRAM;

class CliKeyIntegrityOnLoopDevice : public TestSupport::LoopDeviceTest {
protected:
  // What a file of the key holds, read by mtools from the partition while
  // nothing has it mounted.
  std::string onKey(const std::string& path) const {
    return TestSupport::output("mtype -i " + partition() + " ::" + path + " 2>/dev/null");
  }
  std::string partition() const { return disks.front()->partition->node(); }
  // The key's image folder copied out, for a comparison with a tree.
  fs::path copiedOut(const std::string& folder) {
    const fs::path out = work.path() / ("out-" + folder);
    fs::remove_all(out);
    EXPECT_EQ(TestSupport::run("mcopy -s -n -i " + partition() + " ::" + folder + " " + out.string() + " 2>/dev/null"),
              0);
    return out;
  }
  std::string make(const std::string& command, const std::string& fixture, const std::string& more = "") {
    return TestSupport::output(program + " " + command + " --lang en --source " + TestSupport::fixturePath(fixture) +
                               " --key D: --accept-licence --yes --progress=plain " + more + " 2>&1");
  }
};

// An add of the second image killed outright (SIGKILL, as a pulled plug
// leaves it) at each step: after its folder is made, in the middle of the
// copy, during the commands, while the UEFI menu's way to the entry and
// while the root menu's entry are written. Each time the key's volume is
// sound, its menu is byte for byte what it was and the first image's files
// are untouched, so the key boots as before (the boot tests prove that menu
// and those files boot); the next add takes the leftover and goes further,
// and the last one makes the key.
TEST_F(CliKeyIntegrityOnLoopDevice, AnAddKilledAtAnyStepLeavesTheKeyAsItWasAndCanBeDoneAgain) {
  present("simx", 600 * MiB, TestSupport::Transport::UsbStorage);
  const std::string made = make("create", "transfer_alpha.iso");
  ASSERT_NE(made.find("D: made"), std::string::npos) << made;
  const std::string menu = onKey("syslinux.cfg");
  const std::string alphaMenu = onKey("imgA/alpha.cfg");
  ASSERT_EQ(menu.substr(menu.size() - WizardBench::alphaDefault.size()), WizardBench::alphaDefault);
  ASSERT_FALSE(alphaMenu.empty());

  struct Point {
    const char* what;
    const char* at;
    const char* count;
  } points[] = {
      {"after the image's folder is made", "mkdir:/imgB", "1"},
      {"in the middle of the copy", "open:/imgB/", "4"},
      {"during the commands", "open:/imgB/cfgs/beta.cfg", "1"},
      {"while the UEFI menu's way to the entry is written", "open:/EFI/BOOT/imgB/beta.cfg", "1"},
      {"while the root menu's entry is written", "open:simx1/syslinux.cfg", "1"},
  };
  const fs::path mark = work.path() / "killed";
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  // The stand-in is loaded before the sanitizer's runtime, which would
  // otherwise refuse to start.
  asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
  for (const Point& point : points) {
    SCOPED_TRACE(point.what);
    TestSupport::ProgramRun run(program,
                                {"add", "--lang", "en", "--source", TestSupport::fixturePath("transfer_beta.iso"),
                                 "--key", "D:", "--accept-licence", "--yes", "--progress=plain"},
                                {{"LD_PRELOAD", TARNWICK_KILL_POINT},
                                 {"TARNWICK_KILL_AT", point.at},
                                 {"TARNWICK_KILL_AT_COUNT", point.count},
                                 {"TARNWICK_KILL_MARK", mark.string()},
                                 {"ASAN_OPTIONS", asan}});
    run.readToEnd(180s);
    EXPECT_FALSE(run.waitForExit(30s)) << run.output();
    ASSERT_TRUE(fs::exists(mark)) << "the point was never reached:\n" << run.output();
    fs::remove(mark);
    EXPECT_EQ(run.output().find("D: made"), std::string::npos) << run.output();

    // The next run takes the killed run's mount away.
    TestSupport::output(program + " list 2>&1");
    EXPECT_EQ(TestSupport::fsckFindings(partition()), "");
    EXPECT_EQ(onKey("syslinux.cfg"), menu);
    EXPECT_EQ(onKey("imgA/alpha.cfg"), alphaMenu);
  }

  const std::string added = make("add", "transfer_beta.iso", "--verify");
  EXPECT_NE(added.find("D: made"), std::string::npos) << added;
  EXPECT_EQ(TestSupport::fsckFindings(partition()), "");
  EXPECT_EQ(onKey("syslinux.cfg"), menu + WizardBench::betaEntry);
  EXPECT_EQ(onKey("EFI/BOOT/imgB/beta.cfg"), "INCLUDE /imgB/beta.cfg\n");
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_beta.expected"), copiedOut("imgB")), "");
}

// The image's copy command writes a short file over one of several clusters
// that the image put on the key. Through fusefat that left a file with its
// old size and no clusters; now the volume is sound, the file holds the new
// bytes, and --verify reads the files the commands wrote back after them.
TEST_F(CliKeyIntegrityOnLoopDevice, ACopyOverAnImagesFileLeavesASoundVolume) {
  present("simx", 600 * MiB, TestSupport::Transport::UsbStorage);
  const std::string made = make("create", "transfer_over.iso", "--verify");
  EXPECT_NE(made.find("D: made"), std::string::npos) << made;
  EXPECT_EQ(TestSupport::fsckFindings(partition()), "");
  EXPECT_EQ(onKey("imgO/over.cfg"), "LABEL over\n");
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_over.expected"), copiedOut("imgO")), "");
}

// A disk above 32999 MB is a key only while it reports removable media. One
// that stops between the listing and the add's first write is refused as the
// format refuses it in a create: nothing of the image reaches it. (The
// question an add asks about such a disk is the wizard tests'.)
TEST_F(CliKeyIntegrityOnLoopDevice, AnAddToADiskThatStoppedBeingAKeyWritesNothing) {
  TestSupport::PresentedDisk& disk = present("simx", 64 * 1024 * MiB, TestSupport::Transport::UsbStorage, 0x0C);
  // A key made for several images, as far as an add looks: its marker and
  // its menu.
  const std::string node = disk.partition->node();
  const fs::path menu = work.path() / "syslinux.cfg";
  std::ofstream(menu) << "UI vesamenu.c32\n";
  ASSERT_EQ(TestSupport::run("mkfs.fat -F 32 " + node + " >/dev/null && mcopy -i " + node + " " + menu.string() +
                             " ::syslinux.cfg && mcopy -i " + node + " " + menu.string() + " ::nwmboot.cfg"),
            0);

  CliBench::RecordingConsole console;
  console.onError = [&](const std::string& text) {
    // The plan is shown: the disk stops reporting removable media before
    // anything is written.
    if (text.find("USB key: D: (65530 MB)") != std::string::npos)
      std::ofstream(root->path() / "sys" / "block" / "simx" / "removable") << "0\n";
  };
  const WizardServices services = WizardServices::ofSystem();
  EXPECT_EQ(CliBench::run(services, console,
                          {"add", "--lang", "en", "--source", TestSupport::fixturePath("transfer_beta.iso"), "--key",
                           "D:", "--accept-licence", "--yes", "--large-key", "--progress=plain"}),
            -1);
  EXPECT_EQ(console.output(), "D: not made\n");
  EXPECT_NE(console.errors().find("The USB key D: is no longer the disk that was selected"), std::string::npos)
      << console.errors();
  Platform::releaseDrives();
  EXPECT_NE(TestSupport::run("mdir -i " + node + " ::imgB >/dev/null 2>&1"), 0);
  EXPECT_NE(TestSupport::run("mdir -i " + node + " ::EFI >/dev/null 2>&1"), 0);
  EXPECT_EQ(TestSupport::output("mtype -i " + node + " ::syslinux.cfg"), "UI vesamenu.c32\n");
}

} // namespace

#endif
