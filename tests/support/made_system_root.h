#pragma once
// A system root made for a test (see platform/posix/system_root.h): a sysfs
// tree shaped like the kernel's, with disks on the transports a test names,
// the mounts and swap areas of a running system, and /dev nodes that are
// links to devices the test made (loop devices) or nothing at all. While it
// exists the program reads its disks there; the system root and the drive
// table in force before come back when it goes. Linux only.

#ifdef __linux__

#include "platform/posix/block_disks.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

struct MadePartition {
  int number;
  Platform::DeviceNumber device;
  uint64_t startSector; // 512-byte units
  uint64_t bytes;
};

enum class Transport { UsbStorage, UsbAttachedScsi, Sata, Nvme, Optical };

struct MadeDisk {
  std::string name;
  Platform::DeviceNumber device;
  uint64_t bytes = 0;
  Transport transport = Transport::UsbStorage;
  bool removable = true;
  std::string vendor = "Tarnwick";
  std::string model = "Test Key";
  std::vector<MadePartition> partitions;
  // The USB device's serial number; none when empty.
  std::string serial = {};
};

class MadeSystemRoot {
public:
  MadeSystemRoot();
  ~MadeSystemRoot();
  MadeSystemRoot(const MadeSystemRoot&) = delete;
  MadeSystemRoot& operator=(const MadeSystemRoot&) = delete;

  const std::filesystem::path& path() const { return root_; }

  void addDisk(const MadeDisk& disk);
  // A device-mapper disk (dm-0) made of partitions or disks by kernel name.
  void addVirtualDisk(const std::string& name, Platform::DeviceNumber device, const std::vector<std::string>& slaves);
  void removeDisk(const std::string& name);
  // One line of /proc/self/mountinfo: "ID PARENT MAJ:MIN ROOT POINT OPTIONS - TYPE SOURCE SUPER".
  void addMountLine(const std::string& line);
  // One swap area of /proc/swaps.
  void addSwap(const std::string& path, const std::string& kind);
  // /proc is the running system's own, for tests that really mount.
  void useSystemProc();
  // /dev/NAME becomes a link to `target` (a test's loop device); an empty
  // target removes it.
  void linkNode(const std::string& name, const std::string& target);

private:
  std::filesystem::path diskDirectory(const std::string& name) const;

  TempDir dir_;
  std::filesystem::path root_;
  std::string savedRoot_;
  bool hadRoot_ = false;
  std::string savedTable_;
  int hosts_ = 0;
};

} // namespace TestSupport

#endif
