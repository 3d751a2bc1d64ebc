// The command line on a real key: a disk image on loop devices presented as
// a USB disk, formatted by mkfs.fat, given SYSLINUX by our installer, filled
// and read back through the system's own mounts. Needs root and loop
// devices; skipped without them.

#ifdef __linux__

#include "common/fat/fat32_formatter.h"
#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "platform/posix/key_write_guard.h"
#include "platform/program_directory.h"
#include "platform/raw_volume.h"
#include "tests/support/fat_check.h"
#include "tests/support/presented_disk.h"
#include "tests/ui/cli/cli_bench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// A volume that is a region of another, as a partition is of its disk.
class PartitionOf : public Platform::RawVolume {
public:
  PartitionOf(Platform::RawVolume& disk, uint64_t start, uint64_t sectors) : disk_(disk), start_(start) {
    extent_.sectors = sectors;
    extent_.hiddenSectors = start;
  }
  Platform::RawVolumeExtent extent() const override { return extent_; }
  bool write(uint64_t sector, const void* data, uint32_t bytes) override {
    return sector * 512 + bytes <= extent_.sectors * 512 && disk_.write(start_ + sector, data, bytes);
  }
  bool flush() override { return disk_.flush(); }

private:
  Platform::RawVolume& disk_;
  uint64_t start_;
  Platform::RawVolumeExtent extent_;
};

// The key's format done by our FAT32 formatter, as on Windows above 32 GiB,
// instead of mkfs.fat: the key is taken for writing as the system's tool
// takes it, its partition is formatted in the disk's image through the raw
// volume door, and the loop devices' caches are dropped so that SYSLINUX
// reads what was written.
class OwnFormat : public Platform::FormatService {
public:
  explicit OwnFormat(TestSupport::PresentedDisk& disk) : disk_(disk) {}
  bool prepare() override { return true; }
  void release() override {}
  void quickFormatFat32(const char* root, const char* label, const Platform::FormatListener& listener) override {
    Platform::KeyRecord key;
    std::string why;
    std::unique_ptr<Platform::RawVolume> image;
    if (!Platform::takeKeyForWriting(root[0], key, why) || !(image = Platform::openRawVolume(disk_.image.string()))) {
      listener(Platform::FormatEvent::done(false, why));
      return;
    }
    PartitionOf partition(*image, key.partitionStartSector, key.partitionBytes / 512);
    formatted = Common::writeFat32FileSystem(partition, label, 0x64640001, listener, layout);
    image.reset();
    TestSupport::run("blockdev --flushbufs " + disk_.partition->node() + " " + disk_.disk->node());
  }

  bool formatted = false;
  Common::Fat32Layout layout;

private:
  TestSupport::PresentedDisk& disk_;
};

// A key of 64 GiB made by the product with our formatter in place of
// mkfs.fat: the boot loader, the menu and two images on it. It is kept
// for own_format_key_boots_in_qemu.sh where TARNWICK_KEEP_KEY_IMAGE says.
TEST_F(CliKeyOnLoopDevice, A64GigabyteKeyFormattedByOurFormatter) {
  TestSupport::PresentedDisk& disk =
      present("simx", 64 * 1024 * MiB, TestSupport::Transport::UsbStorage, 0x0C);
  OwnFormat format(disk);
  const Devices::KeyPlatform& system = services.keys;
  const WizardServices ours{
      Devices::KeyPlatform{system.diskList, system.names, system.devices, format, system.programs, system.files},
      services.scripts, services.volumes, services.definitionLanguage, services.licenceLanguage};
  std::vector<std::string> create = {"create",           "--source", TestSupport::fixturePath("transfer_alpha.iso"),
                                     "--key",            "D:",       "--accept-licence",
                                     "--yes",            "--large-key", "--progress=plain"};
  RecordingConsole made;
  EXPECT_EQ(CliBench::run(ours, made, create), 0) << made.errors();
  EXPECT_TRUE(format.formatted);
  EXPECT_EQ(format.layout.clusterBytes(), 32768u);
  std::vector<std::string> add = create;
  add[0] = "add";
  add[2] = TestSupport::fixturePath("transfer_beta.iso");
  RecordingConsole added;
  EXPECT_EQ(CliBench::run(ours, added, add), 0) << added.errors();
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), onKey("D:/imgA")), "");
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_beta.expected"), onKey("D:/imgB")), "");
  const std::string shippedMenu = TestSupport::readWholeFile(fs::path(Platform::programDirectory()) / "syslinux.cfg");
  EXPECT_EQ(TestSupport::readWholeFile(onKey("D:/syslinux.cfg")),
            shippedMenu + WizardBench::alphaEntry + WizardBench::alphaDefault + WizardBench::betaEntry);
  Platform::releaseDrives();
  EXPECT_EQ(TestSupport::fsckFindings(disk.partition->node()), "");
  if (const char* keep = std::getenv("TARNWICK_KEEP_KEY_IMAGE")) {
    disk.detach();
    std::error_code error;
    fs::rename(disk.image, keep, error);
    ASSERT_FALSE(error) << error.message();
  }
}

} // namespace

#endif
