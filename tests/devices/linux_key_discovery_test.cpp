// Key discovery on Linux over a made sysfs tree: which disks are listed and
// in which order, which get letters, and how letters and disks pair up. The
// tree's /dev holds no nodes, so nothing here can open a device.

#ifdef __linux__

#include "devices/target_key.h"
#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "platform/object_namespace.h"
#include "platform/posix/key_drives.h"
#include "platform/posix/key_write_guard.h"
#include "tests/devices/key_fakes.h"
#include "tests/support/made_system_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using TestSupport::MadeDisk;
using TestSupport::Transport;

constexpr uint64_t GB = 1000000000ull;

// Each letter of the drive table in force: "D: removable /dev/simb1 -> DIR".
std::string driveTable() {
  std::string table;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string directory, device, type;
    if (!Platform::driveDirectory(letter, directory))
      continue;
    Platform::driveDevice(letter, device);
    Platform::driveTypeName(letter, type);
    table += std::string(1, letter) + ": " + type + " " + device + " -> " + directory + "\n";
  }
  return table;
}

struct Case {
  MadeDisk disk;
  const char* why;
  // The disk's entry in the disk list ("USBSTOR\Disk&Ven_..."), or empty
  // when it is not listed.
  std::string entry;
};

// Every disk, node and mount below lives in the made system root; the disks
// have names of their own ("sima" ... "simf", sorting where a machine's
// SCSI disks would) so that none can be taken for a disk of the machine the
// test runs on.
//
// A machine with its system on NVMe (swap through device-mapper) and SATA
// (root), a USB key with two partitions that the desktop has mounted, a
// non-USB data disk, a USB disk whose only partition is the second, a card
// reader without a card, a USB disk of 64 GB, a USB key of 64 GB that the
// system boots from, and a CD/DVD drive.
class LinuxKeyDiscovery : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(desktopMount);
    for (const Case& c : cases)
      root.addDisk(c.disk);
    root.addVirtualDisk("dm-0", {254, 0}, {"nvme0n1p2"});
    root.addVirtualDisk("loop0", {7, 0}, {});
    root.addMountLine("22 1 8:2 / / rw,relatime - ext4 /dev/sima2 rw");
    root.addMountLine("40 22 8:17 / " + desktopMount.string() + " rw,nosuid - vfat /dev/simb1 rw");
    root.addMountLine("41 22 8:97 / /boot rw,relatime - vfat /dev/simg1 rw");
    root.addSwap("/dev/dm-0", "partition");
  }
  void TearDown() override { Platform::releaseDrives(); }

  TestSupport::TempDir work;
  fs::path desktopMount = work.path() / "media" / "TARNWICK";
  TestSupport::MadeSystemRoot root;
  KeyFakes::Host host;
  std::vector<Case> cases = {
      {{"nvme0n1", {259, 0}, 512 * GB, Transport::Nvme, false, "", "", {{1, {259, 1}, 2048, GB}, {2, {259, 2}, 0, GB}}},
       "holds the swap area through dm-0",
       ""},
      {{"sima", {8, 0}, 500 * GB, Transport::Sata, false, "ATA", "Disk", {{1, {8, 1}, 2048, GB}, {2, {8, 2}, 0, GB}}},
       "holds the root",
       ""},
      {{"simb",
        {8, 16},
        16 * GB,
        Transport::UsbStorage,
        true,
        "Tarnwick",
        "Test Key",
        {{1, {8, 17}, 2048, 8 * GB}, {2, {8, 18}, 0, GB}}},
       "a USB key with two partitions",
       "USBSTOR\\Disk&Ven_Tarnwick&Prod_Test_Key\\simb"},
      {{"simc", {8, 32}, 1000 * GB, Transport::Sata, false, "ATA", "Data", {{1, {8, 33}, 2048, GB}}},
       "not on USB",
       "SCSI\\Disk&Ven_ATA&Prod_Data\\simc"},
      {{"simd", {8, 48}, 8 * GB, Transport::UsbAttachedScsi, false, "Maker", "Disk", {{2, {8, 50}, 2048, GB}}},
       "USB attached SCSI without a first partition",
       "USBSTOR\\Disk&Ven_Maker&Prod_Disk\\simd"},
      {{"sime", {8, 64}, 0, Transport::UsbStorage, true, "Card", "Reader", {}},
       "a card reader without a card",
       "USBSTOR\\Disk&Ven_Card&Prod_Reader\\sime"},
      {{"simf", {8, 80}, 64 * GB, Transport::UsbStorage, true, "Big", "Key", {{1, {8, 81}, 2048, 60 * GB}}},
       "a USB disk of 64 GB",
       "USBSTOR\\Disk&Ven_Big&Prod_Key\\simf"},
      {{"simg", {8, 96}, 64 * GB, Transport::UsbStorage, true, "Boot", "Key", {{1, {8, 97}, 2048, 60 * GB}}},
       "a removable USB disk of 64 GB holding /boot",
       ""},
      {{"sr0", {11, 0}, 0, Transport::Optical, true, "Optical", "Drive", {}}, "a CD/DVD drive", ""},
  };
};

TEST_F(LinuxKeyDiscovery, ListsTheDisksInNameOrderButTheSystemsAndTheOpticalDrive) {
  Platform::DiskEnumerationList& list = Platform::systemDiskEnumerationList();
  ASSERT_TRUE(list.open());
  std::vector<std::string> listed;
  for (int i = 0;; ++i) {
    char value[256];
    uint32_t size = sizeof value;
    if (!list.readValue(std::to_string(i).c_str(), value, size))
      break;
    ASSERT_EQ(value[size - 1], '\0') << i;
    listed.push_back(value);
  }
  unsigned char count[4];
  uint32_t countSize = sizeof count;
  ASSERT_TRUE(list.readValue("Count", count, countSize));
  list.close();
  EXPECT_EQ(countSize, 4u);
  EXPECT_EQ(count[0], listed.size());

  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (!c.entry.empty())
      expected.push_back(c.entry);
  EXPECT_EQ(listed, expected);

  TargetKey key(host);
  // simb, simd, sime and simf are on USB; simc is not.
  EXPECT_EQ(key.UsbDiskMask(), 0x1Du);
}

TEST_F(LinuxKeyDiscovery, LettersGoToFirstPartitionsOfUsbDisksAndOpticalDrivesAndStay) {
  TargetKey key(host);
  EXPECT_TRUE(key.FindKeys());
  // simb1 is D:, simf1 E:, the CD/DVD drive F:; the 64 GB disk is a key that
  // its size keeps from being offered.
  EXPECT_EQ(KeyFakes::keyLetters(key), "D=0 E=4");
  std::string node = (root.path() / "dev").string();
  std::string run = fs::path(Platform::driveTableLocation()).parent_path().string();
  std::string expected = "D: removable " + node + "/simb1 -> " + desktopMount.string() + "\n" + "E: removable " + node +
                         "/simf1 -> " + run + "/mnt/simf1\n" + "F: cdrom " + node + "/sr0 -> " + run + "/mnt/sr0\n";
  EXPECT_EQ(driveTable(), expected);
  EXPECT_TRUE(host.fatal.empty());

  // A letter and its disk's first partition end at the same name.
  EXPECT_EQ(key.ResolveLinkChain("\\??\\D:"), key.ResolveLinkChain("\\Device\\Harddisk0\\Partition1"));
  EXPECT_EQ(key.ResolveLinkChain("\\??\\D:"), node + "/simb1");
  EXPECT_EQ(key.ResolveLinkChain("\\Device\\Harddisk2\\Partition1"), "\\Device\\Harddisk2\\Partition1");

  // The key's directory is the desktop's mount.
  std::ofstream(desktopMount / "nwmboot.cfg") << "";
  key.Open('D');
  EXPECT_TRUE(key.IsMultiBootKey());

  // Nothing of a node that is not there can be opened or sized.
  EXPECT_EQ(key.diskHandle, Platform::invalidDeviceHandle);
  EXPECT_EQ(key.SizeMB(), 0u);

  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "D=0 E=4");
  EXPECT_EQ(driveTable(), expected);
}

// Asking for the letters reads the table in force; only a rescan, made where
// the keys are looked for, scans the disks and mounts keys.
TEST_F(LinuxKeyDiscovery, ReadingTheLettersDoesNotScan) {
  TestSupport::TempDir ownTable;
  Platform::setDriveTableLocation(ownTable.str());
  Platform::ObjectNamespace& names = Platform::systemObjectNamespace();
  EXPECT_EQ(names.driveLetters(), 0u);
  EXPECT_EQ(Platform::driveTableLocation(), ownTable.str());
  names.rescan();
  EXPECT_NE(Platform::driveTableLocation(), ownTable.str());
  EXPECT_EQ(names.driveLetters(), 0x38u); // D:, E: and F:
}

TEST_F(LinuxKeyDiscovery, AKeyThatGoesLosesItsLetterAndTheOthersMoveUp) {
  TargetKey key(host);
  key.FindKeys();
  root.removeDisk("simb");
  key.FindKeys();
  // simf is now disk 3 of the list.
  EXPECT_EQ(KeyFakes::keyLetters(key), "D=3");
  std::string type;
  EXPECT_TRUE(Platform::driveTypeName('E', type));
  EXPECT_EQ(type, "cdrom");
  EXPECT_FALSE(Platform::driveTypeName('F', type));
}

// A machine that runs from a removable USB disk of 64 GB: that disk is no
// key, though a key of its size and kind would be.
TEST(LinuxKeyDiscoveryOfTheSystemsKey, ARemovableDiskHoldingTheRootIsNoKey) {
  TestSupport::MadeSystemRoot root;
  root.addDisk({"sima", {8, 0}, 64 * GB, Transport::UsbStorage, true, "Live", "Key", {{1, {8, 1}, 2048, 60 * GB}}});
  root.addDisk({"simb", {8, 16}, 64 * GB, Transport::UsbStorage, true, "Big", "Key", {{1, {8, 17}, 2048, 60 * GB}}});
  root.addMountLine("22 1 8:1 / / rw,relatime - ext4 /dev/sima1 rw");
  KeyFakes::Host host;
  TargetKey key(host);
  key.FindKeys();
  EXPECT_EQ(KeyFakes::keyLetters(key), "D=0");
  std::vector<Platform::BlockDisk> listed = Platform::lastListedDisks();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "simb");
  Platform::releaseDrives();
}

TEST(LinuxKeyRecord, OnlyTheKeysOfTheTableAreRecorded) {
  TestSupport::MadeSystemRoot root;
  root.addDisk({"simb",
                {8, 16},
                16 * GB,
                Transport::UsbStorage,
                true,
                "Tarnwick",
                "Key",
                {{1, {8, 17}, 2048, GB}},
                "TW0042"});
  // A key with no serial number of its own: it must not take its hub's.
  root.addDisk({"simc", {8, 32}, 8 * GB, Transport::UsbAttachedScsi, true, "Other", "Stick", {{1, {8, 33}, 2048, GB}}});
  root.addDisk({"sr0", {11, 0}, 0, Transport::Optical, true, "Optical", "Drive", {}});
  Platform::refreshDrives();
  Platform::KeyRecord key;
  ASSERT_TRUE(Platform::readKeyRecord('d', key));
  EXPECT_EQ(key.disk, (Platform::DeviceNumber{8, 16}));
  EXPECT_EQ(key.partition, (Platform::DeviceNumber{8, 17}));
  EXPECT_EQ(key.diskBytes, 16 * GB);
  EXPECT_EQ(key.partitionBytes, GB);
  EXPECT_EQ(key.partitionStartSector, 2048u);
  EXPECT_EQ(key.partitionNode, (root.path() / "dev" / "simb1").string());
  EXPECT_EQ(key.vendor + "|" + key.model + "|" + key.serial, "Tarnwick|Key|TW0042");
  Platform::KeyRecord other;
  ASSERT_TRUE(Platform::readKeyRecord('E', other));
  EXPECT_EQ(other.vendor + "|" + other.model + "|" + other.serial, "Other|Stick|");
  EXPECT_FALSE(Platform::readKeyRecord('F', other)); // the CD/DVD drive
  EXPECT_FALSE(Platform::readKeyRecord('G', other)); // no drive
  // A listed key whose node is not there is not the key any more.
  std::string why;
  Platform::readKeyRecord('D', key);
  EXPECT_FALSE(Platform::stillTheListedKey(key, why));
  EXPECT_NE(why.find("simb1"), std::string::npos) << why;
  Platform::releaseDrives();
}

// Keys of 401 to 32999 MB in whole cylinders, and above that removable
// media that holds nothing of the system, up to 2 TiB.
TEST(LinuxKeySize, KeysOf401To32999MegabytesInWholeCylindersAndLargerRemovableOnes) {
  constexpr uint64_t cylinder = 255ull * 63 * 512;
  constexpr uint64_t TiB = 1ull << 40;
  const Platform::KeyDiskTraits fixed{false, false}, removable{true, false}, systemDisk{true, true};
  struct Case {
    uint64_t bytes;
    Platform::KeyDiskTraits traits;
    bool allowed;
  } cases[] = {
      {51 * cylinder, removable, false},     // 400 MB
      {52 * cylinder - 1, removable, false}, // a byte short of the cylinder that makes 401 MB
      {52 * cylinder, fixed, true},          // 407 MB
      {4206 * cylinder, fixed, true},        // 32992 MB
      {4207 * cylinder, fixed, false},       // 33000 MB
      {4207 * cylinder, removable, true},
      {4207 * cylinder, systemDisk, false},
      {64 * GB, fixed, false},
      {64 * GB, removable, true},
      {64 * GB, systemDisk, false},
      {2 * TiB, removable, true},             // 267349 cylinders: 2097149 MB
      {2 * TiB + cylinder, removable, false}, // 2097157 MB
      {3000 * GB, removable, false},
      {0, removable, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Platform::keyDiskAllowed(c.bytes, 512, c.traits), c.allowed)
        << c.bytes << " " << c.traits.removableMedia << c.traits.holdsRunningSystem;
}

} // namespace

#endif
