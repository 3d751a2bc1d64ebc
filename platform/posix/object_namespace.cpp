#include "platform/object_namespace.h"

#include "platform/ascii.h"
#include "platform/drive_table.h"
#include "platform/posix/key_drives.h"
#include "platform/volumes.h"

#include <cerrno>

#ifndef __linux__
#error "object_namespace: drive letters and partitions are found the Linux way"
#endif

namespace Platform {

namespace {

// The names resolve the way Windows resolves them, each chain ending at one
// name per block device:
//   "\??\E:"                        -> the node of the drive's device
//   "\Device\Harddisk1\Partition1"  -> the node of disk 1's first partition
//   a node that is a block device   -> "\Device\Block\MAJOR:MINOR"
// so a letter and a partition meet exactly when they are the same device. A
// node that is no block device (not there, or a made tree's plain file) is
// where its chain ends.
class LinuxNamespace : public ObjectNamespace {
public:
  void rescan() override { refreshDrives(); }

  uint32_t driveLetters() override { return logicalDrives(); }

  bool mapRoutines() override { return true; }

  bool linkTarget(const std::string& name, std::string& target) override {
    if (name.size() == 6 && name.compare(0, 4, "\\??\\") == 0 && Ascii::isLetter(name[4]) && name[5] == ':')
      return driveDevice(name[4], target);
    int disk = -1;
    if (firstPartitionName(name, disk))
      return firstPartitionNode(disk, target);
    DeviceNumber number;
    if (!name.empty() && name[0] == '/' && blockDeviceNumber(name, number)) {
      target = "\\Device\\Block\\" + number.text();
      return true;
    }
    errno = ENOENT;
    return false;
  }

private:
  // "\Device\Harddisk%d\Partition1" exactly, the number in plain digits.
  static bool firstPartitionName(const std::string& name, int& disk) {
    static const std::string prefix = "\\Device\\Harddisk", suffix = "\\Partition1";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      return false;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    disk = std::stoi(digits);
    return true;
  }

  static bool firstPartitionNode(int disk, std::string& target) {
    std::vector<BlockDisk> disks = lastListedDisks();
    if (static_cast<size_t>(disk) >= disks.size()) {
      errno = ENOENT;
      return false;
    }
    const BlockPartition* first = disks[static_cast<size_t>(disk)].partition(1);
    if (!first) {
      errno = ENOENT;
      return false;
    }
    target = deviceNodePath(first->name);
    return true;
  }
};

} // namespace

ObjectNamespace& systemObjectNamespace() {
  static LinuxNamespace space;
  return space;
}

} // namespace Platform
