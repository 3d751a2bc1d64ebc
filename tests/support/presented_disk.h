#pragma once
// A disk image a test makes, on loop devices, presented in a made system
// root as a disk of the transport the test names: the whole disk as
// /dev/NAME and its one partition as /dev/NAME1. Linux only; needs root.

#ifdef __linux__

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/loop_device.h"
#include "tests/support/made_system_root.h"

namespace TestSupport {

// Where the partition starts, in sectors of 512 bytes: 1 MiB.
constexpr uint64_t partitionStart = 2048;

// A sparse disk image of `bytes` with one partition of `type` from 1 MiB to
// its end, as a key comes from the shop.
void makeDiskImage(const std::filesystem::path& path, uint64_t bytes, unsigned char type);

struct PresentedDisk {
  PresentedDisk(MadeSystemRoot& root, const std::string& name, const std::filesystem::path& image, uint64_t bytes,
                Transport transport, unsigned char type = 0x83, bool removable = true);
  void detach();

  std::filesystem::path image;
  // The disk as the made sysfs shows it.
  MadeDisk made;
  std::unique_ptr<LoopDevice> disk;
  std::unique_ptr<LoopDevice> partition;
};

// A test on loop devices: skipped where they cannot be used, with a made
// system root whose /proc is the system's own, so that the program's own
// mounts are seen where it looks for them.
class LoopDeviceTest : public ::testing::Test {
protected:
  void SetUp() override;
  // The program's mounts go before the loop devices under them.
  void TearDown() override;

  PresentedDisk& present(const std::string& name, uint64_t bytes, Transport transport, unsigned char type = 0x83,
                         bool removable = true);

  TempDir work;
  std::unique_ptr<MadeSystemRoot> root;
  std::vector<std::unique_ptr<PresentedDisk>> disks;
};

} // namespace TestSupport

#endif
