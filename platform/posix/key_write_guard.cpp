/*
 * Decides whether a listed key may be written, and frees it for the write. takeKeyForWriting loads
 * the record, compares it with the devices present now, unmounts the partition and compares again;
 * after the write, mountKey puts the volume back behind its letter. The steps stop at the first
 * failure.
 */
#include "platform/posix/key_write_guard.h"

#include "platform/drive_table.h"
#include "platform/key_policy.h"
#include "platform/posix/drive_table_writer.h"
#include "platform/posix/mounts.h"
#include "platform/posix/run_directory.h"
#include "platform/posix/usb_geometry.h"

#ifndef __linux__
#error "key_write_guard: the key's devices are checked the Linux way"
#endif

namespace Platform {

// The geometry is worked out as for removable media whatever the disk is; whether it really is
// removable counts only through the traits.
bool keyDiskAllowed(uint64_t bytes, uint32_t sectorSize, const KeyDiskTraits& traits) {
  return isKeyDisk(geometryMegabytes(usbDiskGeometry(bytes, sectorSize, removableMedia)), traits);
}

namespace {

std::string identity(const std::string& vendor, const std::string& model, const std::string& serial) {
  return "\"" + vendor + " " + model + "\" serial \"" + serial + "\"";
}

} // namespace

bool stillTheListedKey(const KeyRecord& key, std::string& why) {
  uint64_t bytes = 0;
  // The size is compared as well as the device number, so a partition made anew with another size
  // is refused even under the same number.
  if (!isNodeOf(key.partitionNode, key.partition) || !blockDeviceBytes(key.partitionNode, bytes) ||
      bytes != key.partitionBytes) {
    why = key.partitionNode + " is no longer the key's partition";
    return false;
  }
  if (!isNodeOf(key.diskNode, key.disk) || !blockDeviceBytes(key.diskNode, bytes) || bytes != key.diskBytes) {
    why = key.diskNode + " is no longer the key's disk";
    return false;
  }
  // Read afresh on every call, so a disk the running system has begun to use since the listing is
  // refused.
  std::set<std::string> system = systemDiskNames();
  for (const BlockDisk& disk : readPhysicalDisks()) {
    // Matched by device number, not by name. The first match settles the answer either way; only
    // when no disk matches does the loop run out.
    if (disk.device != key.disk)
      continue;
    const BlockPartition* first = disk.partition(1);
    if (!disk.usbMassStorage || system.count(disk.name) || disk.bytes != key.diskBytes || !first ||
        first->device != key.partition) {
      why = disk.name + " is no longer the USB key that was listed";
      return false;
    }
    if (disk.vendor != key.vendor || disk.model != key.model || disk.serial != key.serial) {
      why = disk.name + " is another disk than the key that was listed: " + identity(disk.vendor, disk.model, disk.serial) +
            ", not " + identity(key.vendor, key.model, key.serial);
      return false;
    }
    // The recorded size can stand for the disk's own here, as the two were found equal above.
    if (!keyDiskAllowed(key.diskBytes, key.sectorSize, {disk.removable, false})) {
      why = "the disk is not a key: its size is outside " + std::to_string(smallestKeyMB) + " to " +
            std::to_string(largestKeyMB) + " MB, and above that it is not removable media of at most " +
            std::to_string(largestRemovableKeyMB) + " MB";
      return false;
    }
    return true;
  }
  why = "the key's disk is gone";
  return false;
}

bool releaseKey(const KeyRecord& key, std::string& why) {
  // If a mount will not go, the mount point is left in place and the write does not start.
  if (!unmountAll(key.partition, why))
    return false;
  removeRunMountPoint(key.mountPoint);
  return true;
}

bool takeKeyForWriting(char letter, KeyRecord& key, std::string& why) {
  if (!readKeyRecord(letter, key)) {
    why = "the letter names no USB key the program listed";
    return false;
  }
  // Unmounting touches the key's users, so it waits for the first check;
  // the second one catches a key swapped meanwhile.
  return stillTheListedKey(key, why) && releaseKey(key, why) && stillTheListedKey(key, why);
}

bool mountKey(char letter, const KeyRecord& key) {
  std::string table = driveTableLocation();
  // A failed mount does not stop the link and label from being rewritten. The link goes to the
  // key's own mount point even if the letter led to a mount of the system's before.
  bool mounted = mountFatInRunDirectory(key.partitionNode, key.mountPoint);
  writeTableLink(tableEntry(table, letter, ":"), key.mountPoint);
  writeTableLabel(table, letter, key.partitionNode);
  return mounted;
}

} // namespace Platform
