// The key on Linux for real: disk images on loop devices, presented as USB
// disks (or not) through a made system root, formatted by mkfs.fat, given
// SYSLINUX by our installer, and filled with the boot menu. Needs root and
// loop devices; skipped without them.

#ifdef __linux__

#include "devices/target_key.h"
#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/posix/key_record.h"
#include "platform/posix/key_write_guard.h"
#include "platform/posix/mounts.h"
#include "platform/program_directory.h"
#include "platform/program_scope.h"
#include "tests/devices/key_fakes.h"
#include "tests/support/fat_check.h"
#include "tests/support/loop_device.h"
#include "tests/support/made_system_root.h"
#include "tests/support/memory_wizard_host.h"
#include "tests/support/presented_disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::LoopDevice;
using TestSupport::MadeDisk;
using TestSupport::PresentedDisk;
using TestSupport::Transport;

constexpr uint64_t MiB = 1ull << 20;
using TestSupport::partitionStart;

std::string readBytes(const fs::path& path, uint64_t offset, size_t size) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// What a write to an image would change: the bytes around the partition's
// start (boot sectors, FATs, root directory) and the blocks it holds.
std::string imageState(const fs::path& path) {
  struct stat info;
  stat(path.c_str(), &info);
  return std::to_string(info.st_blocks) + ":" + readBytes(path, 0, 8 * MiB);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class KeyOnLoopDevice : public TestSupport::LoopDeviceTest {
protected:
  KeyFakes::Host host;
};

TEST_F(KeyOnLoopDevice, MakesABootableKeyWithItsMenu) {
  PresentedDisk& disk = present("simx", 600 * MiB, Transport::UsbStorage);
  TargetKey key(host);
  ASSERT_NE(key.formatEntry, nullptr) << "mkfs.fat is not installed";
  key.FindKeys();
  ASSERT_EQ(KeyFakes::keyLetters(key), "D=0");
  key.Open('D');
  // 76 whole cylinders of 255 x 63 sectors of 512 bytes.
  EXPECT_EQ(key.geometry.cylinders, 76);
  EXPECT_EQ(key.geometry.bytesPerSector, 512u);
  EXPECT_EQ(key.SizeMB(), 596u);

  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(key.Format("TARNWICK"));
  double formatSeconds = secondsSince(start);
  EXPECT_EQ(key.diskHandle, Platform::invalidDeviceHandle);
  EXPECT_EQ(readBytes(disk.image, 446 + 4, 1), "\x0C"); // was Linux's 0x83
  // The key is mounted again at once; a mounted FAT volume is marked in use,
  // so it is checked unmounted, then found again.
  EXPECT_EQ(Platform::mountsOf(disk.partition->number()).size(), 1u);
  Platform::releaseDrives();
  EXPECT_EQ(TestSupport::run("fsck.fat -n " + disk.partition->node() + " >/dev/null"), 0);
  EXPECT_EQ(TestSupport::output("fatlabel " + disk.partition->node()), "TARNWICK\n");
  key.FindKeys();
  ASSERT_EQ(KeyFakes::keyLetters(key), "D=0");
  key.Open('D');
  std::string label;
  EXPECT_TRUE(Platform::driveLabel('D', label));
  EXPECT_EQ(label, "TARNWICK");

  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(key.InstallBootLoader());
  double installerSeconds = secondsSince(start);
  EXPECT_TRUE(host.systemMessages.empty());
  std::string bootCode = readBytes(TARNWICK_SYSLINUX_MBR, 0, 440);
  ASSERT_EQ(bootCode.size(), 440u);
  EXPECT_EQ(readBytes(disk.image, 0, 440), bootCode);
  EXPECT_EQ(readBytes(disk.image, 440, 1), "\x54"); // the disk signature stays
  EXPECT_EQ(readBytes(disk.image, 446, 1), "\x80"); // active
  bool isDirectory = true;
  EXPECT_TRUE(Platform::fileAttributes("D:\\ldlinux.sys", isDirectory));
  EXPECT_FALSE(isDirectory);
  ASSERT_TRUE(key.BootPathOf(Devices::BootFiles::Path::Uefi).installLoader());
  EXPECT_TRUE(Platform::fileAttributes("D:\\EFI\\BOOT\\BOOTX64.EFI", isDirectory));
  EXPECT_FALSE(isDirectory);

  start = std::chrono::steady_clock::now();
  ASSERT_TRUE(key.BootPathOf(Devices::BootFiles::Path::Bios).installMenu());
  ASSERT_TRUE(key.AddBootMenuEntry("img1", "Tarnwick Boot Test 1.0", "img1.cfg", CreateKey, "300"));
  double menuSeconds = secondsSince(start);
  EXPECT_TRUE(key.IsMultiBootKey());
  EXPECT_GT(key.FreeSpaceMB(), 500u);
  Platform::File* menu = Platform::openFile("D:\\syslinux.cfg", Platform::OpenMode::Read);
  ASSERT_NE(menu, nullptr);
  std::string text(static_cast<size_t>(Platform::fileLength(menu)), '\0');
  Platform::readFile(menu, text.data(), text.size());
  Platform::closeFile(menu);
  const std::string entry = "\nLABEL img1\nMENU LABEL Tarnwick Boot Test 1.0\nKERNEL vesamenu.c32\n"
                            "APPEND img1/img1.cfg mainmenu.cfg\n\nTIMEOUT 300\nONTIMEOUT img1\n";
  // The template as it ships, then the entry: nothing of the template lost
  // on the way.
  std::string shipped = TestSupport::readWholeFile(fs::path(Platform::programDirectory()) / "syslinux.cfg");
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(text, shipped + entry);

  std::printf("format: %.2f s, installer: %.2f s, menu files: %.2f s\n", formatSeconds, installerSeconds, menuSeconds);
  RecordProperty("format_seconds", std::to_string(formatSeconds));
  RecordProperty("installer_seconds", std::to_string(installerSeconds));
  RecordProperty("menu_files_seconds", std::to_string(menuSeconds));

  // Once unmounted, the key is a consistent volume.
  Platform::releaseDrives();
  EXPECT_EQ(TestSupport::fsckFindings(disk.partition->node()), "");
  disk.detach();
  // The boot test keeps the key to boot it.
  if (const char* keep = std::getenv("TARNWICK_KEEP_KEY_IMAGE")) {
    std::error_code error;
    fs::rename(disk.image, keep, error);
    ASSERT_FALSE(error) << error.message();
  }
}

// A key that went (its nodes gone with its loop devices), or whose name now
// belongs to another device, or whose device changed its size, or that is
// another disk behind the same device numbers and size, is neither
// formatted nor given a boot loader.
TEST_F(KeyOnLoopDevice, AKeyThatVanishedOrWasReplacedIsNeverWritten) {
  enum class Change { Vanished, AnotherDevice, OtherSize, OtherSerial, OtherModel, OtherVendor };
  struct Case {
    Change change;
    const char* what;
  } cases[] = {{Change::Vanished, "the key went"},
               {Change::AnotherDevice, "another disk took its name"},
               {Change::OtherSize, "the same device numbers with another size"},
               {Change::OtherSerial, "a key of the same make and size behind the same numbers"},
               {Change::OtherModel, "another model of the same maker behind the same numbers"},
               {Change::OtherVendor, "another maker's key behind the same numbers"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Platform::releaseDrives();
    disks.clear();
    root.reset();
    root = std::make_unique<TestSupport::MadeSystemRoot>();
    root->useSystemProc();
    PresentedDisk& listed = present("simx", 600 * MiB, Transport::UsbStorage, 0x0C);
    TargetKey key(host);
    key.FindKeys();
    ASSERT_EQ(KeyFakes::keyLetters(key), "D=0");
    key.Open('D');
    std::vector<fs::path> images = {listed.image};
    if (c.change == Change::Vanished) {
      listed.detach();
      root->linkNode("simx", "");
      root->linkNode("simx1", "");
    } else if (c.change == Change::AnotherDevice) {
      // Made under another name so that the made sysfs stays as listed.
      PresentedDisk& other = present("simw", 700 * MiB, Transport::UsbStorage, 0x0C);
      root->linkNode("simx", other.disk->node());
      root->linkNode("simx1", other.partition->node());
      images.push_back(other.image);
    } else if (c.change == Change::OtherSize) {
      fs::resize_file(listed.image, 700 * MiB);
      listed.disk->refreshCapacity();
    } else {
      // The same loop devices, so the same numbers, nodes and size; the
      // made sysfs shows another disk there.
      MadeDisk swapped = listed.made;
      if (c.change == Change::OtherSerial)
        swapped.serial += "B";
      else if (c.change == Change::OtherModel)
        swapped.model = "Other Key";
      else
        swapped.vendor = "Othermaker";
      root->removeDisk("simx");
      root->addDisk(swapped);
    }
    std::vector<std::string> before;
    for (const fs::path& image : images)
      before.push_back(imageState(image));
    EXPECT_FALSE(key.Format("TARNWICK"));
    EXPECT_FALSE(key.InstallBootLoader());
    for (size_t i = 0; i < images.size(); ++i)
      EXPECT_TRUE(imageState(images[i]) == before[i]) << images[i];
    Platform::releaseDrives();
  }
}

// Which USB disks are keys, on disks the size of the cases: up to 32999 MB
// any, above it removable media up to 2 TiB. The write checks follow the
// same rule, and read the removable flag anew: a disk that stops reporting
// removable media is not written.
TEST_F(KeyOnLoopDevice, KeysAbove32999MegabytesOnlyOnRemovableMedia) {
  constexpr uint64_t cylinder = 255ull * 63 * 512;
  constexpr uint64_t GB = 1000000000ull;
  struct Case {
    const char* name;
    uint64_t bytes;
    bool removable;
    uint32_t keySizeMB; // 0 for a disk that is no key
  } cases[] = {
      {"sima", 32999 * MiB, false, 32992}, // in whole cylinders
      {"simb", 4207 * cylinder, false, 0}, // 33000 MB
      {"simc", 64 * GB, true, 61028},      {"simd", 64 * GB, false, 0}, {"sime", 3000 * GB, true, 0},
  };
  for (const Case& c : cases)
    present(c.name, c.bytes, Transport::UsbStorage, 0x0C, c.removable);
  TargetKey key(host);
  key.FindKeys();
  ASSERT_EQ(KeyFakes::keyLetters(key), "D=0 E=1 F=2 G=3 H=4");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const char letter = static_cast<char>('D' + i);
    key.Open(letter);
    EXPECT_EQ(key.IsUsableKey(), c.keySizeMB != 0);
    if (c.keySizeMB) {
      EXPECT_EQ(key.SizeMB(), c.keySizeMB);
    }
    Platform::KeyRecord record;
    ASSERT_TRUE(Platform::readKeyRecord(letter, record));
    std::string why;
    EXPECT_EQ(Platform::stillTheListedKey(record, why), c.keySizeMB != 0) << why;
  }
  std::ofstream(root->path() / "sys" / "block" / "simc" / "removable") << "0\n";
  Platform::KeyRecord record;
  ASSERT_TRUE(Platform::readKeyRecord('F', record));
  std::string why;
  EXPECT_FALSE(Platform::stillTheListedKey(record, why));
  EXPECT_NE(why.find("removable"), std::string::npos) << why;
}

// A host whose end of the process is the process's, as a program's is.
class ExitingHost : public TestSupport::MemoryWizardHost {
protected:
  void endProcessNow(int exitCode) override { std::_Exit(exitCode); }
};

// The program's own mounts go with the key they were of, and all of them
// when the program ends, whether at the end of its main or by the wizard's
// end of the process.
TEST_F(KeyOnLoopDevice, OurMountsGoWithTheirKeyAndWithTheProgram) {
  PresentedDisk& disk = present("simx", 600 * MiB, Transport::UsbStorage, 0x0C);
  ASSERT_EQ(TestSupport::run("mkfs.fat -F 32 " + disk.partition->node() + " >/dev/null"), 0);
  Platform::DeviceNumber partition = disk.partition->number();

  {
    TargetKey key(host);
    key.FindKeys();
    ASSERT_EQ(Platform::mountsOf(partition).size(), 1u);
    const fs::path point = Platform::mountsOf(partition)[0].mountPoint;
    // A scan that finds the key again keeps its mount.
    key.FindKeys();
    EXPECT_EQ(Platform::mountsOf(partition).size(), 1u);
    root->removeDisk("simx");
    key.FindKeys();
    EXPECT_EQ(KeyFakes::keyLetters(key), "");
    EXPECT_TRUE(Platform::mountsOf(partition).empty());
    // Its folder goes with the mount.
    EXPECT_FALSE(fs::exists(point)) << point;
    Platform::releaseDrives();
  }

  // Back again, found by a program that then lets its drives go and ends.
  root->addDisk({"simx",
                 disk.disk->number(),
                 600 * MiB,
                 Transport::UsbStorage,
                 true,
                 "Tarnwick",
                 "Loop Key",
                 {{1, partition, partitionStart, 600 * MiB - partitionStart * 512}}});
  for (bool wizardsEnd : {false, true}) {
    SCOPED_TRACE(wizardsEnd ? "the wizard's end" : "the end of main");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t program = fork();
    if (program == 0) {
      close(report[0]);
      std::optional<Platform::ProgramScope> scope(std::in_place, nullptr, nullptr);
      KeyFakes::Host quiet;
      TargetKey key(quiet);
      key.FindKeys();
      std::string run = fs::path(Platform::driveTableLocation()).parent_path().string();
      std::string line = std::to_string(Platform::mountsOf(partition).size()) + " " + run;
      if (write(report[1], line.data(), line.size()) < 0)
        _exit(2);
      close(report[1]);
      if (wizardsEnd) {
        ExitingHost ending;
        ending.endProcess(3);
      }
      scope.reset();
      std::_Exit(0);
    }
    close(report[1]);
    char buffer[4096];
    ssize_t n = read(report[0], buffer, sizeof buffer);
    close(report[0]);
    int status = 0;
    waitpid(program, &status, 0);
    ASSERT_GT(n, 0);
    std::string line(buffer, static_cast<size_t>(n));
    EXPECT_EQ(line.substr(0, 2), "1 ") << "the program had mounted the key";
    std::string run = line.substr(2);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (wizardsEnd ? 3 : 0));
    EXPECT_TRUE(Platform::mountsOf(partition).empty());
    EXPECT_FALSE(fs::exists(run)) << run;
  }
}

// Watches device nodes for any opening for writing and any write.
class WriteWatch {
public:
  WriteWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~WriteWatch() { close(fd_); }
  void add(const std::string& node) { names_[inotify_add_watch(fd_, node.c_str(), IN_MODIFY | IN_CLOSE_WRITE)] = node; }
  // The nodes written to or closed after writing since the watch began.
  std::vector<std::string> written() {
    std::vector<std::string> nodes;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0)
      for (char* p = buffer; p < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(p);
        nodes.push_back(names_[event->wd]);
        p += sizeof(inotify_event) + event->len;
      }
    return nodes;
  }

private:
  int fd_;
  std::map<int, std::string> names_;
};

TEST_F(KeyOnLoopDevice, DisksNotOnUsbOrOutOfRangeAreNeverOpenedForWriting) {
  PresentedDisk& internal = present("simy", 600 * MiB, Transport::Sata, 0x0C);
  // A USB hard disk: above 32999 MB and not removable media.
  PresentedDisk& large = present("simz", 64ull << 30, Transport::UsbStorage, 0x0C, false);
  WriteWatch watch;
  for (PresentedDisk* disk : {&internal, &large}) {
    watch.add(disk->disk->node());
    watch.add(disk->partition->node());
  }
  TargetKey key(host);
  key.FindKeys();
  // The internal disk is disk 0 with no letter; the large key is found.
  EXPECT_EQ(KeyFakes::keyLetters(key), "D=1");
  key.Open('D');
  EXPECT_EQ(key.SizeMB(), 65530u);
  EXPECT_FALSE(key.Format("TARNWICK"));
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_TRUE(Platform::mountsOf(large.partition->number()).empty());

  // A record that names the internal disk as a key, as a forged or stale
  // table would, is refused all the same.
  std::string table = Platform::driveTableLocation();
  std::ofstream(table + "/q:key") << "disk_node=" << root->path().string() << "/dev/simy\n"
                                  << "disk=" << internal.disk->number().text() << "\n"
                                  << "disk_bytes=" << 600 * MiB << "\nsector_size=512\n"
                                  << "partition_node=" << root->path().string() << "/dev/simy1\n"
                                  << "partition=" << internal.partition->number().text() << "\n"
                                  << "partition_bytes=" << 600 * MiB - partitionStart * 512 << "\n"
                                  << "partition_start=" << partitionStart << "\n"
                                  // As sysfs tells the internal disk: only
                                  // its transport gives it away.
                                  << "vendor=" << internal.made.vendor << "\nmodel=" << internal.made.model
                                  << "\nserial=\n"
                                  << "mount_point=" << work.path().string() << "/q\n";
  fs::create_directories(work.path() / "q");
  fs::create_symlink(work.path() / "q", table + "/q:");
  fs::create_symlink(root->path() / "dev" / "simy1", table + "/q::");
  Platform::KeyRecord forged;
  ASSERT_TRUE(Platform::readKeyRecord('Q', forged));
  key.Open('Q');
  EXPECT_FALSE(key.Format("TARNWICK"));
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_TRUE(Platform::mountsOf(internal.partition->number()).empty());

  EXPECT_EQ(watch.written(), std::vector<std::string>{});
}

} // namespace

#endif
