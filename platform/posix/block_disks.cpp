/*
 * Reads disks, their partitions and the hardware behind them from the small text files and links
 * of sysfs, afresh on each call. Listing takes the entries of /sys/block that have a `device`
 * entry and fills one record for each. Tracing goes the other way: it indexes the block entries,
 * virtual ones included, and follows their `slaves` from a device or name down to the physical
 * disks that carry it. Attributes that cannot be read come back as empty text or zero, so a record
 * may be partly filled.
 */
#include "platform/posix/block_disks.h"

#include "platform/posix/block_device.h"
#include "platform/posix/retry_on_interrupt.h"
#include "platform/posix/system_root.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef __linux__
#error "block_disks: only Linux shows its disks in sysfs"
#endif

namespace Platform {

namespace fs = std::filesystem;

std::string DeviceNumber::text() const { return std::to_string(major) + ":" + std::to_string(minor); }

bool DeviceNumber::parse(const std::string& text, DeviceNumber& out) {
  unsigned major = 0, minor = 0;
  char end = 0;
  // The trailing %c catches leftovers: "8:1" converts two fields and passes, "8:1x" converts three
  // and fails, and "8" converts one and fails. On failure `out` keeps its old value.
  if (std::sscanf(text.c_str(), "%u:%u%c", &major, &minor, &end) != 2)
    return false;
  out = DeviceNumber{major, minor};
  return true;
}

bool blockDeviceNumber(const std::string& path, DeviceNumber& out) {
  struct stat info;
  // stat follows links, so a symbolic link to a device node answers for that device. st_rdev is
  // the device the node stands for; st_dev would be the file system holding the node.
  if (stat(path.c_str(), &info) != 0 || !S_ISBLK(info.st_mode))
    return false;
  out = DeviceNumber{::major(info.st_rdev), ::minor(info.st_rdev)};
  return true;
}

// Compares by number, not by name, so two nodes of one device both match; a path that is missing
// or no block device matches nothing.
bool isNodeOf(const std::string& node, const DeviceNumber& device) {
  DeviceNumber number;
  return blockDeviceNumber(node, number) && number == device;
}

bool blockDeviceBytes(const std::string& path, uint64_t& bytes) {
  int descriptor = retryOnInterrupt(-1, ::open, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  struct stat info;
  // The type is checked on the open descriptor, not on the path, so the size is that of the very
  // file checked even if the path changes meanwhile.
  bool known = fstat(descriptor, &info) == 0 && S_ISBLK(info.st_mode) && blockDeviceSize(descriptor, bytes);
  close(descriptor);
  return known;
}

// The result points into `partitions`, so it holds only until that vector changes or the disk
// goes.
const BlockPartition* BlockDisk::partition(int number) const {
  for (const BlockPartition& candidate : partitions)
    if (candidate.number == number)
      return &candidate;
  return nullptr;
}

std::string deviceNodePath(const std::string& kernelName) {
  std::string name = kernelName;
  // The kernel writes "!" in a sysfs name where the device node has a slash: "cciss!c0d0" becomes
  // "/dev/cciss/c0d0" under the system root.
  std::replace(name.begin(), name.end(), '!', '/');
  return underSystemRoot("/dev/" + name);
}

namespace {

std::string sysfsRoot() { return underSystemRoot("/sys"); }

// The first line of a small sysfs attribute, without trailing blanks; empty
// when it cannot be read.
std::string attribute(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
    line.pop_back();
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
    ++start;
  return line.substr(start);
}

uint64_t numberAttribute(const fs::path& path) {
  std::string text = attribute(path);
  // stoull throws on text that does not start a number and wraps "-1" to a huge value; the check
  // turns both, and an unreadable file, into 0.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
    return 0;
  return std::stoull(text);
}

// The last component of a link's target ("../../bus/usb/drivers/uas" ->
// "uas"); empty when the path is no link.
std::string linkName(const fs::path& link) {
  std::error_code error;
  fs::path target = fs::read_symlink(link, error);
  return error ? std::string() : target.filename().string();
}

// Names compared with their runs of digits as numbers, so sdb comes before
// sdaa and nvme2n1 before nvme10n1.
bool naturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool digitA = std::isdigit(static_cast<unsigned char>(a[i]));
    bool digitB = std::isdigit(static_cast<unsigned char>(b[j]));
    if (digitA && digitB) {
      size_t endA = i, endB = j;
      while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
        ++endA;
      while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
        ++endB;
      std::string numberA = a.substr(i, endA - i), numberB = b.substr(j, endB - j);
      // Without leading zeros the longer run is the larger number, so nothing is converted and
      // nothing can overflow: for nvme2n1 and nvme10n1, "2" has one digit and "10" two. A run of
      // zeros alone becomes empty, as min cuts npos to the length.
      numberA.erase(0, std::min(numberA.find_first_not_of('0'), numberA.size()));
      numberB.erase(0, std::min(numberB.find_first_not_of('0'), numberB.size()));
      if (numberA.size() != numberB.size())
        return numberA.size() < numberB.size();
      if (numberA != numberB)
        return numberA < numberB;
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j])
        return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has run out, and the one with less left comes first: "sda" before "sda1". Equal names
  // give false, which std::sort requires.
  return a.size() - i < b.size() - j;
}

// Whether a driver of USB mass storage serves one of the device's ancestors:
// the transport a disk sits on shows as the driver of its USB interface.
bool onUsbMassStorage(const fs::path& deviceLink) {
  std::error_code error;
  // Resolving the link leads to the disk's real place in the device tree, where parent directories
  // are the hardware it hangs on; the parents of the link itself would not show that.
  fs::path device = fs::canonical(deviceLink, error);
  if (error)
    return false;
  // Resolved too, because the walk compares it as text with paths that are free of links.
  fs::path top = fs::weakly_canonical(sysfsRoot(), error);
  for (fs::path at = device; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
    std::string driver = linkName(at / "driver");
    if (driver == "usb-storage" || driver == "uas")
      return true;
    if (at == top)
      break;
  }
  return false;
}

// The serial number of the USB device a disk is on: the nearest ancestor of
// its device that is a USB device (it has a vendor number) holds it. The
// walk stops there, so a key without one never takes its hub's.
std::string usbSerial(const fs::path& deviceLink) {
  std::error_code error;
  fs::path device = fs::canonical(deviceLink, error);
  if (error)
    return {};
  fs::path top = fs::weakly_canonical(sysfsRoot(), error);
  for (fs::path at = device; !at.empty() && at != at.parent_path() && at != top; at = at.parent_path())
    if (fs::exists(at / "idVendor", error))
      return attribute(at / "serial");
  return {};
}

std::string capitals(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<BlockPartition> readPartitions(const fs::path& diskDirectory) {
  std::vector<BlockPartition> partitions;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(diskDirectory, error)) {
    fs::path partitionFile = entry.path() / "partition";
    // Other subdirectories of the disk, such as queue, have no `partition` file and are passed
    // over.
    if (!fs::exists(partitionFile, error))
      continue;
    BlockPartition partition;
    partition.name = entry.path().filename().string();
    partition.number = static_cast<int>(numberAttribute(partitionFile));
    if (!DeviceNumber::parse(attribute(entry.path() / "dev"), partition.device))
      continue;
    partition.startSector = numberAttribute(entry.path() / "start");
    // The start stays in the 512-byte units sysfs counts in, while the size becomes bytes: 2048
    // gives 1048576.
    partition.bytes = numberAttribute(entry.path() / "size") * 512;
    partitions.push_back(partition);
  }
  std::sort(partitions.begin(), partitions.end(),
            [](const BlockPartition& a, const BlockPartition& b) { return a.number < b.number; });
  return partitions;
}

BlockDisk readDisk(const fs::path& directory) {
  BlockDisk disk;
  disk.name = directory.filename().string();
  DeviceNumber::parse(attribute(directory / "dev"), disk.device);
  // sysfs counts a disk's size in 512-byte units whatever its sectors are.
  disk.bytes = numberAttribute(directory / "size") * 512;
  uint64_t sectorSize = numberAttribute(directory / "queue" / "logical_block_size");
  // Zero means the attribute could not be read; 512 is then assumed.
  disk.logicalSectorSize = sectorSize ? static_cast<uint32_t>(sectorSize) : 512;
  disk.removable = attribute(directory / "removable") == "1";
  fs::path device = directory / "device";
  disk.usbMassStorage = onUsbMassStorage(device);
  // SCSI peripheral type 5 is a CD/DVD drive.
  disk.optical = attribute(device / "type") == "5" || disk.name.rfind("sr", 0) == 0;
  std::string subsystem = linkName(device / "subsystem");
  // USB is tested first because the subsystem of such a disk reads "scsi", which would hide its
  // transport. Others take the subsystem's name in capitals, "nvme" giving "NVME".
  disk.bus = disk.usbMassStorage ? "USBSTOR" : subsystem.empty() ? "UNKNOWN" : capitals(subsystem);
  disk.vendor = attribute(device / "vendor");
  disk.model = attribute(device / "model");
  if (disk.usbMassStorage)
    disk.serial = usbSerial(device);
  disk.partitions = readPartitions(directory);
  return disk;
}

// Every entry of /sys/block, with hardware behind it or not.
std::vector<fs::path> blockEntries() {
  std::vector<fs::path> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::path(sysfsRoot()) / "block", error))
    entries.push_back(entry.path());
  // A directory lists its entries in no set order; sorting gives callers the same order on each
  // call.
  std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
    return naturalLess(a.filename().string(), b.filename().string());
  });
  return entries;
}

// What lies under every block device, whole or partition: its disk, and the
// devices a virtual disk is made of.
struct BlockIndex {
  // Disks and partitions both lead to the name of the whole disk here, so 8:1 and 8:0 may both
  // give "sda".
  std::map<DeviceNumber, std::string> diskOfDevice;
  std::map<std::string, std::string> diskOfName;
  // Keyed by whole disk, but the names listed may be partitions; they are looked up in diskOfName
  // before going further.
  std::map<std::string, std::vector<std::string>> slavesOfDisk;
  std::set<std::string> physical;

  BlockIndex() {
    std::error_code error;
    for (const fs::path& entry : blockEntries()) {
      std::string disk = entry.filename().string();
      DeviceNumber number;
      if (DeviceNumber::parse(attribute(entry / "dev"), number))
        diskOfDevice[number] = disk;
      // A disk maps to itself, so collect can take a disk or a partition name without telling them
      // apart.
      diskOfName[disk] = disk;
      if (fs::exists(entry / "device", error))
        physical.insert(disk);
      for (const BlockPartition& partition : readPartitions(entry)) {
        diskOfDevice[partition.device] = disk;
        diskOfName[partition.name] = disk;
      }
      // An entry without a `slaves` directory gives an empty range and adds nothing.
      for (const auto& slave : fs::directory_iterator(entry / "slaves", error))
        slavesOfDisk[disk].push_back(slave.path().filename().string());
    }
  }

  // Adds to `out` the physical disks below `name`. For dm-0 built on sda2, dm-0 is not physical,
  // so its slave sda2 is followed; that resolves to sda, which is physical and added. The set
  // keeps a disk reached by two ways once, and an unknown name adds nothing.
  void collect(const std::string& name, std::set<std::string>& out, int depth = 0) const {
    auto disk = diskOfName.find(name);
    // Stacks of virtual devices are shallow; a bound keeps a broken tree
    // from running away.
    if (disk == diskOfName.end() || depth > 16)
      return;
    if (physical.count(disk->second))
      out.insert(disk->second);
    auto slaves = slavesOfDisk.find(disk->second);
    if (slaves != slavesOfDisk.end())
      for (const std::string& slave : slaves->second)
        collect(slave, out, depth + 1);
  }
};

} // namespace

// Loop and device-mapper entries have no `device` and drop out here, though the index below keeps
// them as steps on the way to a disk.
std::vector<BlockDisk> readPhysicalDisks() {
  std::vector<BlockDisk> disks;
  std::error_code error;
  for (const fs::path& entry : blockEntries())
    if (fs::exists(entry / "device", error))
      disks.push_back(readDisk(entry));
  return disks;
}

std::set<std::string> physicalDisksUnder(const std::vector<DeviceNumber>& devices,
                                         const std::vector<std::string>& kernelNames) {
  // Built once per call, so both lists are traced through the same reading of sysfs. Numbers are
  // first turned into disk names; those not found are skipped, so an empty result can also mean
  // that nothing was recognised.
  BlockIndex index;
  std::set<std::string> disks;
  for (const DeviceNumber& device : devices) {
    auto found = index.diskOfDevice.find(device);
    if (found != index.diskOfDevice.end())
      index.collect(found->second, disks);
  }
  for (const std::string& name : kernelNames)
    index.collect(name, disks);
  return disks;
}

} // namespace Platform
