// The command line on a real key: a disk image on loop devices presented as
// a USB disk, formatted by mkfs.fat, given SYSLINUX by our installer, filled
// and read back through the system's own mounts. Needs root and loop
// devices; skipped without them.

#ifdef __linux__

#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "platform/program_directory.h"
#include "tests/support/presented_disk.h"
#include "tests/ui/cli/cli_bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using CliBench::RecordingConsole;

constexpr uint64_t MiB = 1ull << 20;

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

fs::path onKey(const std::string& path) {
  std::string host;
  EXPECT_TRUE(Platform::hostPath(path.c_str(), host)) << path;
  return host;
}

class CliKeyOnLoopDevice : public TestSupport::LoopDeviceTest {
protected:
  // What the program does with these arguments on this machine; its
  // standard error goes to the test's log when it fails.
  int run(const std::vector<std::string>& arguments, RecordingConsole& console) {
    const int exitCode = CliBench::run(services, console, arguments);
    EXPECT_EQ(exitCode, 0) << console.errors();
    return exitCode;
  }

  const WizardServices services = WizardServices::ofSystem();
};

TEST_F(CliKeyOnLoopDevice, CreateAddAndVerifyOnAUsbKey) {
  present("simx", 600 * MiB, TestSupport::Transport::UsbStorage);
  RecordingConsole listed;
  run({"list"}, listed);
  EXPECT_EQ(listed.output(), "D:\tUSB key\t596 MB\t-\t" + (root->path() / "dev/simx1").string() + "\n");

  const std::vector<std::string> create = {
      "create", "--source",        TestSupport::fixturePath("transfer_alpha.iso"), "--key", "D:", "--accept-licence",
      "--yes",  "--progress=plain"};
  RecordingConsole created;
  const double plain = secondsOf([&] { run(create, created); });
  EXPECT_EQ(created.output(), "D: made\n");
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), onKey("D:/imgA")), "");
  const std::string shippedMenu = TestSupport::readWholeFile(fs::path(Platform::programDirectory()) / "syslinux.cfg");
  EXPECT_EQ(TestSupport::readWholeFile(onKey("D:/syslinux.cfg")),
            shippedMenu + WizardBench::alphaEntry + WizardBench::alphaDefault);
  EXPECT_TRUE(fs::exists(onKey("D:/ldlinux.sys")));

  std::vector<std::string> add = create;
  add[0] = "add";
  add[2] = TestSupport::fixturePath("transfer_beta.iso");
  RecordingConsole added;
  run(add, added);
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_beta.expected"), onKey("D:/imgB")), "");
  EXPECT_EQ(TestSupport::readWholeFile(onKey("D:/syslinux.cfg")),
            shippedMenu + WizardBench::alphaEntry + WizardBench::alphaDefault + WizardBench::betaEntry);

  std::vector<std::string> verified = create;
  verified.push_back("--verify");
  RecordingConsole checked;
  const double withVerify = secondsOf([&] { run(verified, checked); });
  EXPECT_NE(checked.errors().find("Verified 7 files, "), std::string::npos) << checked.errors();
  EXPECT_FALSE(fs::exists(onKey("D:/imgB")));
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), onKey("D:/imgA")), "");

  const std::string said = checked.errors();
  const std::size_t verifiedAt = said.find("Verified ");
  const std::string verifiedLine =
      verifiedAt == std::string::npos ? "" : said.substr(verifiedAt, said.find('\n', verifiedAt) - verifiedAt);
  std::printf("create: %.2f s, create --verify: %.2f s (%s)\n", plain, withVerify, verifiedLine.c_str());
  RecordProperty("create_seconds", std::to_string(plain));
  RecordProperty("create_verify_seconds", std::to_string(withVerify));
}

// A key of 64 GiB, removable media as the keys sold today: listed, refused
// without --large-key before anything is written, and made with it and
// --yes. mkfs.fat gives it clusters of 32 KiB, and SYSLINUX installs.
TEST_F(CliKeyOnLoopDevice, A64GigabyteKeyNeedsLargeKey) {
  TestSupport::PresentedDisk& disk = present("simx", 64 * 1024 * MiB, TestSupport::Transport::UsbStorage);
  RecordingConsole listed;
  run({"list"}, listed);
  EXPECT_EQ(listed.output(), "D:\tUSB key\t65530 MB\t-\t" + (root->path() / "dev/simx1").string() + "\n");

  std::vector<std::string> create = {"create", "--source",        TestSupport::fixturePath("transfer_alpha.iso"),
                                     "--key",  "D:",              "--accept-licence",
                                     "--yes",  "--progress=plain"};
  RecordingConsole refused;
  EXPECT_EQ(CliBench::run(services, refused, create), 2);
  EXPECT_NE(refused.errors().find("The selected USB disk D: (65530 MB, Tarnwick Loop Key) is larger than 32999 MB."),
            std::string::npos)
      << refused.errors();
  EXPECT_EQ(refused.output(), "D: not made\n");
  // Nothing was written: the partition holds no file system yet.
  EXPECT_NE(TestSupport::run("fsck.fat -n " + disk.partition->node() + " >/dev/null 2>&1"), 0);

  create.push_back("--large-key");
  RecordingConsole made;
  run(create, made);
  EXPECT_EQ(made.output(), "D: made\n");
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), onKey("D:/imgA")), "");
  EXPECT_TRUE(fs::exists(onKey("D:/ldlinux.sys")));
  Platform::releaseDrives();
  const std::string report = TestSupport::output("fsck.fat -n -v " + disk.partition->node() + " 2>&1");
  EXPECT_NE(report.find("32768 bytes per cluster"), std::string::npos) << report;
}

} // namespace

#endif
