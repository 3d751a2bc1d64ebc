#pragma once
// The mounts the kernel reports for this process (the system root's
// /proc/self/mountinfo), the devices that hold the running system, and
// mounting and unmounting a key's FAT volume. Only Linux has these.

#include "platform/posix/block_disks.h"

#include <set>
#include <string>
#include <vector>

namespace Platform {

struct Mount {
  std::string mountPoint; // a path of this process's file system
  std::string root;       // the mounted directory within its file system ("/" for the whole)
  DeviceNumber device;    // as the kernel reports it (a FUSE mount has numbers of its own)
  std::string type;       // "vfat", "fuse", ...
  std::string source;     // "/dev/NAME" for a block device
};

std::vector<Mount> readMounts();

// The mounts of a block device, in mount order: those on its numbers and
// those whose source names it (a FUSE file system names its device there).
std::vector<Mount> mountsOf(const DeviceNumber& device);

// The physical disks holding the running system: its root, /boot and what
// lies below it, and its swap.
std::set<std::string> systemDiskNames();

// Unmounts every mount of the device, the last made first, then waits until
// no process still has the device open for writing (a FUSE server ends a
// moment after its mount). False, with the reason, when a mount stays or a
// writer does not let go.
bool unmountAll(const DeviceNumber& device, std::string& why);

// Unmounts the FAT volume that mountFat mounted from `node` at `point`, and
// nothing else: only while the last mount made at `point` is a FAT or FUSE
// mount whose source is `node`, and never through a link at `point`. Then
// waits for the FUSE server behind it to let its device go.
// False when such a mount stays, or another mount lies at `point`.
bool unmountFatOf(const std::string& node, const std::string& point);

// Mounts the FAT volume on `node` at the folder `point`, which its caller
// makes and removes: with the kernel's vfat, or where the kernel has none
// with fusefat, of which the host is given notice. False when it is not
// mounted.
bool mountFat(const std::string& node, const std::string& point);

} // namespace Platform
