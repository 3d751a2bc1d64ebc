/*
 * Tests how a key opens, reopens and closes its disk and volume handles and works out its size,
 * run against fake devices. A test drives the key, then compares the fake's log of open, read and
 * close calls as one text, so the order of the calls is checked too. The fake hands out rising
 * handle numbers from 1 without reusing them, which is why the expected numbers grow within a
 * test. The last test sets geometries on the key directly and opens nothing.
 */
#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"

#include <gtest/gtest.h>

namespace {

Platform::DiskGeometry geometry(int64_t cylinders, uint32_t tracks, uint32_t sectors, uint32_t bytes) {
  return Platform::DiskGeometry{cylinders, 11, tracks, sectors, bytes};
}

// E: is a USB key on physical disk 1 of 15359 MB; disk 0 is the system's.
class RawDisk : public ::testing::Test {
protected:
  void SetUp() override {
    system.devices.devices["\\\\.\\PhysicalDrive0"].geometry = geometry(30401, 255, 63, 512);
    system.devices.devices["\\\\.\\PhysicalDrive1"].geometry = geometry(1958, 255, 63, 512);
    // The entry makes the volume known to the fake; entries go by path, so each case of the letter
    // has its own.
    system.devices.devices["\\\\.\\E:"].hasGeometry = false;
    system.devices.devices["\\\\.\\e:"].hasGeometry = false;
    key.isUsbKey['E' - 'A'] = true;
    key.diskNumber['E' - 'A'] = 1;
  }

  // Empties the log as it returns it, so the next call shows only what happened since; some tests
  // call it just to drop earlier lines.
  std::string trace() {
    std::string joined;
    for (const std::string& line : system.devices.trace)
      joined += line + "\n";
    system.devices.trace.clear();
    return joined;
  }

  KeyFakes::System system;
  // Must stay declared after system: members are destroyed in reverse order, and the key closes
  // its handles through the fake devices as it goes.
  TargetKey key{system.platform(), system.host};
};

TEST_F(RawDisk, OpenSelectsTheKeysDiskAndVolume) {
  EXPECT_TRUE(key.Open('E'));
  EXPECT_EQ(trace(), "open \\\\.\\PhysicalDrive1 1\nopen \\\\.\\E: 2\n");
  EXPECT_EQ(key.Letter(), 'E');
  EXPECT_EQ(key.diskHandle, 1);
  EXPECT_EQ(key.volumeHandle, 2);
  EXPECT_EQ(key.SizeMB(), 15359u);
}

TEST_F(RawDisk, ALowerCaseLetterReachesTheSameDiskAndKeepsItsCase) {
  key.Open('e');
  EXPECT_EQ(trace(), "open \\\\.\\PhysicalDrive1 1\nopen \\\\.\\e: 2\n");
  EXPECT_EQ(key.Letter(), 'e');
  EXPECT_EQ(key.SizeMB(), 15359u);
}

TEST_F(RawDisk, OpeningAgainLeaksNoHandleAndClosingTwiceDoesNothing) {
  key.Open('E');
  key.Open('E');
  EXPECT_EQ(system.devices.openHandles.size(), 2u);
  trace();
  EXPECT_TRUE(key.Close());
  EXPECT_EQ(trace(), "close 4\nclose 3\n");
  EXPECT_TRUE(key.Close());
  EXPECT_EQ(trace(), "");
  EXPECT_EQ(key.volumeHandle, Platform::invalidDeviceHandle);
  EXPECT_EQ(key.diskHandle, Platform::invalidDeviceHandle);
  EXPECT_TRUE(system.devices.openHandles.empty());
}

TEST_F(RawDisk, TheKeyClosesItsHandlesWhenItGoes) {
  {
    TargetKey another(system.platform(), system.host);
    another.diskNumber['E' - 'A'] = 1;
    another.Open('E');
    EXPECT_EQ(system.devices.openHandles.size(), 2u);
  }
  EXPECT_TRUE(system.devices.openHandles.empty());
}

TEST_F(RawDisk, AnUnmarkedLetterNamesDiskZero) {
  system.devices.devices["\\\\.\\C:"];
  key.Open('C');
  EXPECT_EQ(trace(), "open \\\\.\\PhysicalDrive0 1\nopen \\\\.\\C: 2\n");
}

TEST_F(RawDisk, ADiskThatCannotBeAskedHasNoSize) {
  key.Open('E');
  ASSERT_EQ(key.SizeMB(), 15359u);
  // The key is gone: its disk no longer opens. The size must not be the
  // previous key's.
  system.devices.devices.erase("\\\\.\\PhysicalDrive1");
  key.Open('E');
  EXPECT_EQ(key.diskHandle, Platform::invalidDeviceHandle);
  // Open goes on to the volume although the disk failed. The failed open took no number: 1 and 2
  // went to the first Open, so the volume gets 3.
  EXPECT_EQ(key.volumeHandle, 3);
  EXPECT_EQ(key.SizeMB(), 0u);
  // A disk that opens but does not tell its geometry.
  system.devices.devices["\\\\.\\PhysicalDrive1"].hasGeometry = false;
  key.Open('E');
  EXPECT_EQ(key.SizeMB(), 0u);
}

TEST_F(RawDisk, NoLetterOpensNothing) {
  // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a letter check that is off by one
  // at either end shows up here.
  for (char letter : {'\0', '@', '[', '1'}) {
    key.Open(letter);
    EXPECT_EQ(trace(), "") << int(letter);
    EXPECT_EQ(key.Letter(), letter);
    EXPECT_EQ(key.SizeMB(), 0u);
  }
  key.Reopen();
  EXPECT_EQ(trace(), "");
}

TEST_F(RawDisk, ReopenReadsTheFirstSectorsThroughFreshHandles) {
  key.Open('E');
  trace();
  key.Reopen();
  EXPECT_EQ(trace(), "close 2\nclose 1\n"
                     "open \\\\.\\PhysicalDrive1 3\nopen \\\\.\\E: 4\n"
                     "read 3 at 0\nread 4 at 0\n"
                     "close 4\nclose 3\n"
                     "open \\\\.\\PhysicalDrive1 5\nopen \\\\.\\E: 6\n");
  // Both handles are open again and a read starts at the beginning.
  EXPECT_EQ(key.diskHandle, 5);
  EXPECT_EQ(key.volumeHandle, 6);
  EXPECT_EQ(system.devices.openHandles.size(), 2u);
  for (auto [handle, position] : system.devices.openHandles)
    EXPECT_EQ(position, 0u) << handle;
  EXPECT_EQ(key.SizeMB(), 15359u);
}

// Bytes x sectors and tracks x cylinders are each cut to 32 bits, then multiplied in 64 bits and
// divided by 2^20. For 65537 cylinders of 65536 tracks the second product is 2^32 + 65536, cut to
// 65536; times 512 bytes that gives 32 MB.
TEST(SizeMB, FromTheGeometryWithEachProductIn32Bits) {
  struct Case {
    const char* what;
    Platform::DiskGeometry geometry;
    uint32_t size;
  } cases[] = {
      {"16 GB key", geometry(1958, 255, 63, 512), 15359},
      {"32 GB key", geometry(3916, 255, 63, 512), 30718},
      {"nothing read", Platform::DiskGeometry{}, 0},
      {"cylinders need 33 bits", geometry(int64_t(1) << 32, 255, 63, 512), 0},
      {"cylinders just fit 32 bits", geometry((int64_t(1) << 32) - 1, 255, 63, 512), 132120568},
      {"negative cylinders use their low 32 bits", geometry(-1, 1, 1, 512), 2097151},
      {"bytes x sectors wraps", geometry(1, 3, 8388609, 512), 0},
      {"tracks x cylinders wraps", geometry(65537, 65536, 1, 512), 32},
      {"the whole product needs 64 bits", geometry(0xFFFFFF, 255, 63, 512), 131604472},
  };
  for (const Case& c : cases) {
    KeyFakes::System system;
    TargetKey key(system.platform(), system.host);
    key.geometry = c.geometry;
    EXPECT_EQ(key.SizeMB(), c.size) << c.what;
  }
}

} // namespace
