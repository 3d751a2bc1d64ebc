#pragma once
// The disks the kernel shows in sysfs (under the system root), read the way
// the program needs them: which are whole disks with hardware behind them,
// on which transport, with which partitions, and which hold the running
// system. Only Linux has sysfs.

#include <compare>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Platform {

// A block device's major and minor numbers: what names one device, whatever
// node or link reaches it.
struct DeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;
  auto operator<=>(const DeviceNumber&) const = default;
  // "8:17", as sysfs and mountinfo write it.
  std::string text() const;
  static bool parse(const std::string& text, DeviceNumber& out);
};

// The numbers of the block device a node (or a link to one) names; false
// when the path is no block device.
bool blockDeviceNumber(const std::string& path, DeviceNumber& out);
// The node names exactly that device.
bool isNodeOf(const std::string& node, const DeviceNumber& device);
// A block device's size in bytes, asked of the device itself (opened for
// reading only); false when it cannot be opened or asked.
bool blockDeviceBytes(const std::string& path, uint64_t& bytes);

struct BlockPartition {
  std::string name; // "sdb1"
  int number = 0;   // 1 for the first partition
  DeviceNumber device;
  uint64_t startSector = 0; // in 512-byte units, as sysfs counts
  uint64_t bytes = 0;
};

struct BlockDisk {
  std::string name; // "sdb"
  DeviceNumber device;
  uint64_t bytes = 0;
  uint32_t logicalSectorSize = 512;
  bool removable = false;
  // On a USB mass-storage transport (usb-storage or uas).
  bool usbMassStorage = false;
  // A CD/DVD drive.
  bool optical = false;
  // "USBSTOR" for a USB mass-storage disk, else the device's subsystem in
  // capitals ("SCSI", "NVME", "VIRTIO").
  std::string bus;
  std::string vendor;
  std::string model;
  // The USB device's serial number; empty when it has none or is no USB
  // device.
  std::string serial;
  std::vector<BlockPartition> partitions; // by number

  // The partition of that number, or null.
  const BlockPartition* partition(int number) const;
};

// Every whole disk with hardware behind it (a device link in sysfs), CD/DVD
// drives included, in the natural order of their names (sda, sdb, ..., sdz,
// sdaa; nvme2n1 before nvme10n1), which is stable while the disks stay.
std::vector<BlockDisk> readPhysicalDisks();

// The names of the physical disks that devices rest on, each device given by
// its numbers or by its kernel name ("sda2", "dm-0"): its own disk for a disk
// or partition, and through device-mapper or RAID the disks below.
std::set<std::string> physicalDisksUnder(const std::vector<DeviceNumber>& devices,
                                         const std::vector<std::string>& kernelNames);

// The node of a kernel name under the system root's /dev (NAME ->
// "/dev/NAME"; sysfs writes "cciss!c0d0" for /dev/cciss/c0d0).
std::string deviceNodePath(const std::string& kernelName);

} // namespace Platform
