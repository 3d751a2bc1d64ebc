/*
 * Builds an image file with a partition table, puts one loop device over the whole file and a
 * second over the partition's bytes, and enters both in a made system root. The fixture makes that
 * root in SetUp, so present() needs SetUp to have got past its skip. The fixture owns the
 * presented disks, and TearDown destroys them after the drives are released.
 */
#ifdef __linux__

#include "tests/support/presented_disk.h"

#include <fstream>

#include "platform/drive_release.h"

namespace TestSupport {

void makeDiskImage(const std::filesystem::path& path, uint64_t bytes, unsigned char type) {
  { std::ofstream out(path, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(path, bytes);
  unsigned char sector[512] = {};
  // `bytes` must exceed 1 MiB, or the unsigned subtraction wraps. A 64 MiB image has 131072
  // sectors, which gives a count of 129024.
  uint32_t start = partitionStart, count = static_cast<uint32_t>(bytes / 512 - partitionStart);
  unsigned char* entry = sector + 446;
  entry[4] = type;
  // The table stores both numbers low byte first: a start of 2048 (0x800) becomes 00 08 00 00.
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<unsigned char>(start >> (8 * i));
    entry[12 + i] = static_cast<unsigned char>(count >> (8 * i));
  }
  sector[440] = 0x54; // a disk signature, which the installer keeps
  sector[510] = 0x55;
  sector[511] = 0xAA;
  // Opening for input as well keeps the file's length; output alone would truncate it.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.write(reinterpret_cast<const char*>(sector), sizeof sector);
}

PresentedDisk::PresentedDisk(MadeSystemRoot& root, const std::string& name, const std::filesystem::path& image,
                             uint64_t bytes, Transport transport, unsigned char type, bool removable)
    : image(image) {
  makeDiskImage(image, bytes, type);
  disk = std::make_unique<LoopDevice>(image.string());
  uint64_t partitionBytes = bytes - partitionStart * 512;
  partition = std::make_unique<LoopDevice>(image.string(), partitionStart * 512, partitionBytes);
  made = {name,
          disk->number(),
          bytes,
          transport,
          removable,
          "Tarnwick",
          "Loop Key",
          {{1, partition->number(), partitionStart, partitionBytes}},
          "TW-" + name};
  root.addDisk(made);
  root.linkNode(name, disk->node());
  root.linkNode(name + "1", partition->node());
}

void PresentedDisk::detach() {
  partition->detach();
  disk->detach();
}

void LoopDeviceTest::SetUp() {
  const std::string why = whyNoLoopDevices();
  if (!why.empty())
    GTEST_SKIP() << why;
  root = std::make_unique<MadeSystemRoot>();
  root->useSystemProc();
}

void LoopDeviceTest::TearDown() {
  Platform::releaseDrives();
  disks.clear();
}

PresentedDisk& LoopDeviceTest::present(const std::string& name, uint64_t bytes, Transport transport,
                                       unsigned char type, bool removable) {
  disks.push_back(
      std::make_unique<PresentedDisk>(*root, name, work.path() / (name + ".img"), bytes, transport, type, removable));
  return *disks.back();
}

} // namespace TestSupport

#endif
