// The two parsers under the key's discovery and preparation, on text and
// sectors made here: the kernel's mount table and a disk's first sector.

#ifdef __linux__

#include "platform/posix/master_boot_record.h"
#include "platform/posix/mounts.h"
#include "tests/support/made_system_root.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string describe(const Platform::Mount& mount) {
  return mount.device.text() + " " + mount.root + " [" + mount.mountPoint + "] " + mount.type + " " + mount.source;
}

} // namespace

// Optional fields up to the lone "-", the octal escapes of blanks, tabs, line
// feeds and backslashes, and lines that are not whole are passed over.
TEST(MountTable, LinesOfTheKernelsTable) {
  TestSupport::MadeSystemRoot root;
  const char* const lines[] = {
      "36 25 8:1 / /t/boot rw,relatime shared:1 - ext4 /dev/sima1 rw",
      "37 25 7:0 / /t/plain rw - vfat /dev/loop0 rw",
      "38 25 0:45 / /t/fuse rw,nosuid shared:7 master:2 propagate_from:3 - fuse /dev/simb1 rw,user_id=0",
      "39 25 8:17 /sub/dir /t/bind rw - vfat /dev/simb1 rw",
      "40 25 8:18 / /t/my\\040key\\011tab\\012line\\134back rw - vfat /dev/simb2 rw",
      "41 25 8:19 / /t/not\\08octal rw - vfat /dev/simb3 rw",
      // Not whole: no separator, nothing after it, numbers that are not
      // numbers, too few fields.
      "50 25 8:20 / /t/no-separator rw ext4 /dev/simb4 rw",
      "51 25 8:21 / /t/no-type rw -",
      "52 25 8-22 / /t/bad-numbers rw - ext4 /dev/simb5 rw",
      "53 25 8:23 /",
  };
  for (const char* line : lines)
    root.addMountLine(line);

  std::vector<std::string> found;
  for (const Platform::Mount& mount : Platform::readMounts())
    if (mount.mountPoint.rfind("/t/", 0) == 0)
      found.push_back(describe(mount));
  EXPECT_EQ(found, (std::vector<std::string>{
                       "8:1 / [/t/boot] ext4 /dev/sima1",
                       "7:0 / [/t/plain] vfat /dev/loop0",
                       "0:45 / [/t/fuse] fuse /dev/simb1",
                       "8:17 /sub/dir [/t/bind] vfat /dev/simb1",
                       "8:18 / [/t/my key\ttab\nline\\back] vfat /dev/simb2",
                       "8:19 / [/t/not\\08octal] vfat /dev/simb3",
                   }));
}

TEST(MasterBootRecord, EntriesSignatureAndActiveMark) {
  Platform::MasterBootRecord record;
  EXPECT_FALSE(record.hasSignature());
  record.bytes[510] = 0x55;
  EXPECT_FALSE(record.hasSignature());
  record.bytes[511] = 0xAA;
  EXPECT_TRUE(record.hasSignature());

  // Entry n's type is at 446 + 16 n + 4; its active mark at 446 + 16 n.
  record.bytes[446 + 16 * 2 + 4] = 0x83;
  EXPECT_EQ(record.partitionType(2), 0x83);
  record.setPartitionType(0, 0x0C);
  EXPECT_EQ(record.bytes[446 + 4], 0x0C);
  EXPECT_FALSE(record.protectsGuidTable());
  record.setPartitionType(0, 0xEE);
  EXPECT_TRUE(record.protectsGuidTable());

  record.bytes[446 + 16 * 3] = 0x80;
  record.setOnlyActive(1);
  for (int entry = 0; entry < 4; ++entry)
    EXPECT_EQ(record.bytes[446 + 16 * entry], entry == 1 ? 0x80 : 0) << entry;

  unsigned char code[Platform::MasterBootRecord::bootCodeSize];
  for (size_t i = 0; i < sizeof code; ++i)
    code[i] = static_cast<unsigned char>(i * 7);
  record.setBootCode(code);
  EXPECT_EQ(record.bytes[439], static_cast<unsigned char>(439 * 7));
  // The disk signature and the table stay.
  EXPECT_EQ(record.bytes[446 + 16], 0x80);
  EXPECT_TRUE(record.hasSignature());
}

// The first sector of a disk image is read and written in place; the rest of
// the image stays, and an image shorter than a sector has none.
TEST(MasterBootRecord, ReadAndWriteTheFirstSector) {
  TestSupport::TempDir dir;
  const std::string image = dir.write("disk.img", std::string(2048, '\x5A')).string();
  Platform::MasterBootRecord record;
  ASSERT_TRUE(Platform::readMasterBootRecord(image, record));
  EXPECT_EQ(record.bytes[0], 0x5A);
  EXPECT_FALSE(record.hasSignature());

  record.bytes[510] = 0x55;
  record.bytes[511] = 0xAA;
  record.setPartitionType(0, Platform::fat32LbaPartitionType);
  ASSERT_TRUE(Platform::writeMasterBootRecord(image, record));
  Platform::MasterBootRecord again;
  ASSERT_TRUE(Platform::readMasterBootRecord(image, again));
  EXPECT_TRUE(again.hasSignature());
  EXPECT_EQ(again.partitionType(0), 0x0C);
  EXPECT_EQ(std::filesystem::file_size(image), 2048u);
  std::ifstream in(image, std::ios::binary);
  in.seekg(512);
  EXPECT_EQ(in.get(), 0x5A);

  const std::string shortImage = dir.write("short.img", std::string(100, '\0')).string();
  EXPECT_FALSE(Platform::readMasterBootRecord(shortImage, again));
  EXPECT_FALSE(Platform::readMasterBootRecord((dir.path() / "missing.img").string(), again));
}

#endif
