/*
 * Builds a directory tree that stands in for /sys, /proc and /dev, and points TARNWICK_SYSTEM_ROOT
 * at it for the object's lifetime. Each disk gets a device directory whose path spells out its
 * transport, with its block directory inside, and a link in sys/block by which the other methods
 * find it again. Virtual disks are built on top of disks already there, so those must be added
 * first. The mount and swap tables are plain text files to which lines are appended. The
 * environment variable is shared by the whole process, so objects of this kind must be destroyed
 * in the reverse order of their making.
 */
#ifdef __linux__

#include "tests/support/made_system_root.h"

#include "platform/drive_table.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace TestSupport {

namespace fs = std::filesystem;

namespace {

// Appends, so that the mount and swap tables grow by one line per call. A file meant to hold a
// single value must be written once or go through replaceText().
void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::app);
  out << text << "\n";
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

void replaceText(const fs::path& path, const std::string& text) {
  fs::remove(path);
  writeText(path, text);
}

// Links inside the tree are relative, as the kernel's are, so they resolve
// within the made root.
void relativeLink(const fs::path& target, const fs::path& link) {
  fs::create_directories(link.parent_path());
  // The target is made if absent, so a link to a driver or subsystem directory does not dangle.
  fs::create_directories(target);
  fs::remove(link);
  fs::create_directory_symlink(fs::relative(target, link.parent_path()), link);
}

} // namespace

MadeSystemRoot::MadeSystemRoot() : root_(dir_.path() / "root") {
  fs::create_directories(root_ / "sys" / "block");
  fs::create_directories(root_ / "dev");
  replaceText(root_ / "proc" / "self" / "mountinfo", "1 0 0:1 / / rw - rootfs rootfs rw");
  replaceText(root_ / "proc" / "swaps", "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority");
  if (const char* root = std::getenv("TARNWICK_SYSTEM_ROOT")) {
    // Unset and empty are kept apart, so the destructor can unset a variable that was not there.
    // The value is copied because setenv below replaces it.
    hadRoot_ = true;
    savedRoot_ = root;
  }
  savedTable_ = Platform::driveTableLocation();
  setenv("TARNWICK_SYSTEM_ROOT", root_.c_str(), 1);
}

MadeSystemRoot::~MadeSystemRoot() {
  if (hadRoot_)
    setenv("TARNWICK_SYSTEM_ROOT", savedRoot_.c_str(), 1);
  else
    unsetenv("TARNWICK_SYSTEM_ROOT");
  Platform::setDriveTableLocation(savedTable_);
}

fs::path MadeSystemRoot::diskDirectory(const std::string& name) const {
  return fs::canonical(root_ / "sys" / "block" / name);
}

void MadeSystemRoot::addDisk(const MadeDisk& disk) {
  fs::path sys = root_ / "sys";
  // The number goes up with each disk and is not given back by removeDisk(), which keeps ports and
  // SCSI addresses distinct: the first disk has port 2-1 and address 0:0:0:0, the second 2-2 and
  // 1:0:0:0.
  int host = hosts_++;
  std::string scsi = std::to_string(host) + ":0:0:0";
  fs::path pci = sys / "devices" / "pci0000:00";
  fs::path device; // the disk's device directory, which "device" names
  switch (disk.transport) {
  case Transport::UsbStorage:
  case Transport::UsbAttachedScsi: {
    std::string port = "2-" + std::to_string(host + 1);
    fs::path hub = pci / "0000:00:14.0" / "usb2";
    fs::path interface = hub / port / (port + ":1.0");
    // USB devices, the root hub among them, say who made them; the hub's
    // serial is its controller's address, which no key may take for its own.
    replaceText(hub / "idVendor", "1d6b");
    replaceText(hub / "serial", "0000:00:14.0");
    replaceText(hub / port / "idVendor", "2e8a");
    if (!disk.serial.empty())
      replaceText(hub / port / "serial", disk.serial);
    std::string driver = disk.transport == Transport::UsbStorage ? "usb-storage" : "uas";
    relativeLink(sys / "bus" / "usb" / "drivers" / driver, interface / "driver");
    device = interface / ("host" + std::to_string(host)) / ("target" + std::to_string(host) + ":0:0") / scsi;
    break;
  }
  case Transport::Sata:
  case Transport::Optical: {
    fs::path controller = pci / "0000:00:1f.2";
    relativeLink(sys / "bus" / "pci" / "drivers" / "ahci", controller / "driver");
    device = controller / ("ata" + std::to_string(host + 1)) / ("host" + std::to_string(host)) /
             ("target" + std::to_string(host) + ":0:0") / scsi;
    break;
  }
  case Transport::Nvme:
    // The host number plays no part here: NVMe disks lie under the one controller directory nvme0.
    device = pci / "0000:00:1d.0" / "0000:3d:00.0" / "nvme" / "nvme0";
    break;
  }
  fs::create_directories(device);
  if (disk.transport == Transport::Nvme) {
    relativeLink(sys / "class" / "nvme", device / "subsystem");
  } else {
    relativeLink(sys / "bus" / "scsi", device / "subsystem");
    writeText(device / "vendor", disk.vendor);
    writeText(device / "model", disk.model);
    // SCSI device types: 5 is a CD-ROM drive, 0 a direct-access disk.
    writeText(device / "type", disk.transport == Transport::Optical ? "5" : "0");
  }
  // A SCSI disk sits in a "block" directory below its device; an NVMe disk lies directly in the
  // controller's directory.
  fs::path block = device / "block" / disk.name;
  if (disk.transport == Transport::Nvme)
    block = device / disk.name;
  writeText(block / "dev", disk.device.text());
  // Sizes are in 512-byte units, rounded down: 1 GiB is written as 2097152.
  writeText(block / "size", std::to_string(disk.bytes / 512));
  writeText(block / "removable", disk.removable ? "1" : "0");
  writeText(block / "queue" / "logical_block_size", "512");
  relativeLink(device, block / "device");
  for (const MadePartition& partition : disk.partitions) {
    // The kernel puts a "p" between an NVMe disk and its partition number: sda gives sda1, nvme0n1
    // gives nvme0n1p1.
    std::string name = disk.name + (disk.transport == Transport::Nvme ? "p" : "") + std::to_string(partition.number);
    fs::path directory = block / name;
    writeText(directory / "partition", std::to_string(partition.number));
    writeText(directory / "dev", partition.device.text());
    writeText(directory / "start", std::to_string(partition.startSector));
    writeText(directory / "size", std::to_string(partition.bytes / 512));
  }
  // The link that lists the disk comes last, when everything it leads to is in place.
  relativeLink(block, sys / "block" / disk.name);
}

void MadeSystemRoot::addVirtualDisk(const std::string& name, Platform::DeviceNumber device,
                                    const std::vector<std::string>& slaves) {
  fs::path sys = root_ / "sys";
  fs::path block = sys / "devices" / "virtual" / "block" / name;
  writeText(block / "dev", device.text());
  writeText(block / "size", "0");
  fs::create_directories(block / "slaves");
  for (const std::string& slave : slaves) {
    // A slave is a disk of /sys/block or a partition inside one.
    fs::path target;
    for (const auto& entry : fs::directory_iterator(sys / "block")) {
      fs::path disk = fs::canonical(entry.path());
      // The link's own name is compared, since the name in sys/block is the kernel name.
      // Partitions are not listed there and are looked for inside each disk's directory.
      if (entry.path().filename() == slave)
        target = disk;
      else if (fs::exists(disk / slave))
        target = disk / slave;
    }
    if (target.empty())
      throw std::runtime_error("no block device " + slave);
    relativeLink(target, block / "slaves" / slave);
  }
  relativeLink(block, sys / "block" / name);
}

void MadeSystemRoot::removeDisk(const std::string& name) {
  fs::path link = root_ / "sys" / "block" / name;
  // The directory is found through the link, so it must go before the link does. Only the block
  // directory is deleted; the device directory above it stays.
  fs::remove_all(diskDirectory(name));
  fs::remove(link);
}

void MadeSystemRoot::addMountLine(const std::string& line) { writeText(root_ / "proc" / "self" / "mountinfo", line); }

void MadeSystemRoot::addSwap(const std::string& path, const std::string& kind) {
  writeText(root_ / "proc" / "swaps", path + "\t" + kind + "\t\t1048572\t\t0\t\t-2");
}

void MadeSystemRoot::useSystemProc() {
  // Lines added earlier by addMountLine() and addSwap() are lost here. After this the tables are
  // the running system's, so neither method should be called again.
  fs::remove_all(root_ / "proc");
  fs::create_directory_symlink("/proc", root_ / "proc");
}

void MadeSystemRoot::linkNode(const std::string& name, const std::string& target) {
  fs::path node = root_ / "dev" / name;
  // create_symlink fails on a name that exists, so an earlier link is removed first; remove()
  // takes the link itself and leaves its target alone.
  fs::remove(node);
  if (!target.empty())
    fs::create_symlink(target, node);
}

} // namespace TestSupport

#endif
