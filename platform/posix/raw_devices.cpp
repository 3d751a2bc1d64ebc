#include "platform/raw_devices.h"

#include "platform/drive_table.h"
#include "platform/posix/block_device.h"
#include "platform/posix/drive_table_writer.h"
#include "platform/posix/key_drives.h"
#include "platform/posix/key_record.h"
#include "platform/posix/key_write_guard.h"
#include "platform/posix/retry_on_interrupt.h"
#include "platform/posix/usb_geometry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef __linux__
#error "raw_devices: disks are opened the Linux way"
#endif

namespace Platform {

namespace {

constexpr char physicalDrivePrefix[] = "\\\\.\\PhysicalDrive";

bool namesPhysicalDrive(const char* devicePath) {
  return std::strncmp(devicePath, physicalDrivePrefix, sizeof physicalDrivePrefix - 1) == 0;
}

// "\\.\PhysicalDriveN": the node of listed disk N.
bool physicalDriveNode(const char* devicePath, std::string& node) {
  std::string digits = devicePath + sizeof physicalDrivePrefix - 1;
  if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  std::vector<BlockDisk> disks = lastListedDisks();
  size_t index = std::stoul(digits);
  if (index >= disks.size())
    return false;
  node = deviceNodePath(disks[index].name);
  return true;
}

// The listing's entry of a device; null when the device is not listed.
const BlockDisk* listedDisk(const std::vector<BlockDisk>& listing, dev_t device) {
  for (const BlockDisk& disk : listing)
    if (disk.device == DeviceNumber{major(device), minor(device)})
      return &disk;
  return nullptr;
}

// A disk the listing knows as removable reports removable media, as Windows
// does for a USB key.
uint32_t mediaTypeOf(dev_t device) {
  const std::vector<BlockDisk> listing = lastListedDisks();
  const BlockDisk* disk = listedDisk(listing, device);
  return disk && disk->removable ? removableMedia : fixedMedia;
}

// The program only reads from these handles (the first sectors and the
// geometry), so a device is opened for reading alone: nothing here can write
// to a disk, and closing it makes the system probe nothing again.
class LinuxRawDevices : public RawDevices {
public:
  DeviceHandle open(const char* devicePath) override {
    std::string node;
    bool named = namesPhysicalDrive(devicePath) ? physicalDriveNode(devicePath, node) : hostPath(devicePath, node);
    if (!named) {
      errno = ENOENT;
      return invalidDeviceHandle;
    }
    const int descriptor = retryOnInterrupt(-1, ::open, node.c_str(), O_RDONLY | O_CLOEXEC);
    return descriptor < 0 ? invalidDeviceHandle : static_cast<DeviceHandle>(descriptor);
  }

  void close(DeviceHandle device) override {
    if (device != invalidDeviceHandle)
      ::close(static_cast<int>(device));
  }

  bool readGeometry(DeviceHandle disk, DiskGeometry& geometry) override {
    struct stat info;
    if (disk == invalidDeviceHandle || fstat(static_cast<int>(disk), &info) != 0)
      return false;
    uint64_t bytes = 0;
    int sectorSize = 512;
    if (S_ISBLK(info.st_mode)) {
      if (!blockDeviceSize(static_cast<int>(disk), bytes) || ioctl(static_cast<int>(disk), BLKSSZGET, &sectorSize) != 0)
        return false;
      geometry = usbDiskGeometry(bytes, static_cast<uint32_t>(sectorSize), mediaTypeOf(info.st_rdev));
      return true;
    }
    // An image file in the drive table stands for a disk of its size.
    if (!S_ISREG(info.st_mode)) {
      errno = ENOTBLK;
      return false;
    }
    geometry = usbDiskGeometry(static_cast<uint64_t>(info.st_size), 512, fixedMedia);
    return true;
  }

  // The listing leaves out every disk that holds the running system, so a
  // listed disk holds none of it; one not listed is not known.
  bool readKeyTraits(DeviceHandle disk, KeyDiskTraits& traits) override {
    struct stat info;
    if (disk == invalidDeviceHandle || fstat(static_cast<int>(disk), &info) != 0 || !S_ISBLK(info.st_mode))
      return false;
    const std::vector<BlockDisk> listing = lastListedDisks();
    const BlockDisk* listed = listedDisk(listing, info.st_rdev);
    if (!listed)
      return false;
    traits.removableMedia = listed->removable;
    traits.holdsRunningSystem = false;
    return true;
  }

  // A letter the program's scan gave a key has its record; one of a drive
  // table made by hand (a test's, a demonstration's) has none and was never
  // listed, so there is nothing to compare. A record that is there but
  // cannot be read is refused.
  bool stillTheListedKey(char letter, std::string& why) override {
    std::error_code error;
    if (!std::filesystem::exists(tableEntry(driveTableLocation(), letter, ":key"), error))
      return true;
    KeyRecord key;
    if (!readKeyRecord(letter, key)) {
      why = "the key's record in the drive table cannot be read";
      return false;
    }
    return Platform::stillTheListedKey(key, why);
  }

  bool read(DeviceHandle device, void* buffer, uint32_t size) override {
    if (device == invalidDeviceHandle)
      return false;
    char* bytes = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < size) {
      ssize_t n = retryOnInterrupt(-1, ::read, static_cast<int>(device), bytes + done, size - done);
      if (n <= 0)
        return false;
      done += static_cast<uint32_t>(n);
    }
    return true;
  }
};

} // namespace

RawDevices& systemRawDevices() {
  static LinuxRawDevices devices;
  return devices;
}

} // namespace Platform
