#include "platform/posix/key_drives.h"

#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "platform/never_destroyed.h"
#include "platform/posix/drive_table_writer.h"
#include "platform/posix/key_record.h"
#include "platform/posix/key_write_guard.h"
#include "platform/posix/mounts.h"
#include "platform/posix/run_directory.h"

#include <filesystem>
#include <map>
#include <mutex>

#ifndef __linux__
#error "key_drives: the key's drives are found the Linux way"
#endif

namespace Platform {

namespace fs = std::filesystem;

namespace {

// The listing and the run directory of this process. The run directory is
// made by the first scan and removed, with every mount in it, when the host
// lets the drives go. The parts are made once and never destroyed: a worker
// still scanning while the process ends must find them there, and nothing
// is cleaned up on the way out behind the host's back.
struct DriveState {
  std::mutex lock;
  bool listed = false;
  std::vector<BlockDisk> listing;
  RunDirectory run;
};

DriveState& state() {
  static NeverDestroyed<DriveState> drives;
  return drives.get();
}

std::vector<BlockDisk> listedOf(const std::vector<BlockDisk>& disks, const std::set<std::string>& system) {
  std::vector<BlockDisk> listed;
  for (const BlockDisk& disk : disks)
    if (!disk.optical && !system.count(disk.name))
      listed.push_back(disk);
  return listed;
}

// A key that may be written, on a node that is the device sysfs names. Only
// disks that hold nothing of the system are candidates.
bool mayMount(const BlockDisk& disk, const BlockPartition& partition) {
  return keyDiskAllowed(disk.bytes, disk.logicalSectorSize, {disk.removable, false}) &&
         isNodeOf(deviceNodePath(partition.name), partition.device);
}

// The first mount of the whole file system on the device, if any.
bool wholeMountOf(const DeviceNumber& device, std::string& point) {
  for (const Mount& mount : mountsOf(device)) {
    if (mount.root == "/") {
      point = mount.mountPoint;
      return true;
    }
  }
  return false;
}

// A drive that gets a letter: a CD/DVD drive, or the first partition of a
// USB disk that holds nothing of the running system.
struct Candidate {
  const BlockDisk* disk;
  const BlockPartition* partition; // null for a CD/DVD drive
};

std::vector<Candidate> candidatesOf(const std::vector<BlockDisk>& disks, const std::set<std::string>& system) {
  std::vector<Candidate> candidates;
  for (const BlockDisk& disk : disks) {
    if (disk.optical)
      candidates.push_back({&disk, nullptr});
    else if (const BlockPartition* first = disk.partition(1); first && disk.usbMassStorage && !system.count(disk.name))
      candidates.push_back({&disk, first});
  }
  return candidates;
}

// Our mounts of devices that are no longer keys we may mount go.
void releaseStaleMounts(const std::vector<Candidate>& candidates, const RunDirectory& run) {
  std::map<std::string, DeviceNumber> keys;
  for (const Candidate& candidate : candidates)
    if (candidate.partition && mayMount(*candidate.disk, *candidate.partition))
      keys[candidate.partition->name] = candidate.partition->device;
  unmountRunMounts(run, keys);
}

void enterOpticalDrive(const std::string& table, const RunDirectory& run, char letter, const BlockDisk& disk) {
  std::string node = deviceNodePath(disk.name);
  std::string directory = run.mountPoint(disk.name); // never made: no disc we could read
  wholeMountOf(disk.device, directory);
  writeTableLink(tableEntry(table, letter, "::"), node);
  writeTableText(tableEntry(table, letter, ":type"), "cdrom");
  writeTableLink(tableEntry(table, letter, ":"), directory);
  if (isNodeOf(node, disk.device))
    writeTableLabel(table, letter, node);
}

void enterKey(const std::string& table, const RunDirectory& run, char letter, const BlockDisk& disk,
              const BlockPartition& partition) {
  KeyRecord key;
  key.diskNode = deviceNodePath(disk.name);
  key.disk = disk.device;
  key.diskBytes = disk.bytes;
  key.sectorSize = disk.logicalSectorSize;
  key.partitionNode = deviceNodePath(partition.name);
  key.partition = partition.device;
  key.partitionBytes = partition.bytes;
  key.partitionStartSector = partition.startSector;
  key.vendor = disk.vendor;
  key.model = disk.model;
  key.serial = disk.serial;
  key.mountPoint = run.mountPoint(partition.name);
  writeTableLink(tableEntry(table, letter, "::"), key.partitionNode);
  writeTableText(tableEntry(table, letter, ":type"), disk.removable ? "removable" : "fixed");
  writeKeyRecord(table, letter, key);
  std::string directory;
  if (!wholeMountOf(partition.device, directory)) {
    directory = key.mountPoint;
    // A key we may not mount leaves no folder of ours behind its letter.
    if (mayMount(disk, partition))
      mountFatInRunDirectory(key.partitionNode, key.mountPoint);
    else
      removeRunMountPoint(key.mountPoint);
  }
  writeTableLink(tableEntry(table, letter, ":"), directory);
  if (isNodeOf(key.partitionNode, key.partition))
    writeTableLabel(table, letter, key.partitionNode);
}

} // namespace

std::vector<BlockDisk> listDisks() {
  std::vector<BlockDisk> listed = listedOf(readPhysicalDisks(), systemDiskNames());
  DriveState& drives = state();
  std::lock_guard<std::mutex> hold(drives.lock);
  drives.listing = listed;
  drives.listed = true;
  return listed;
}

std::vector<BlockDisk> lastListedDisks() {
  {
    DriveState& drives = state();
    std::lock_guard<std::mutex> hold(drives.lock);
    if (drives.listed)
      return drives.listing;
  }
  return listDisks();
}

void refreshDrives() {
  DriveState& drives = state();
  std::lock_guard<std::mutex> hold(drives.lock);
  // Before the disks are read: a killed run's mount of a key would
  // otherwise pass for the system's own.
  if (drives.run.path.empty())
    drives.run = makeRunDirectory();
  std::vector<BlockDisk> disks = readPhysicalDisks();
  std::set<std::string> system = systemDiskNames();
  drives.listing = listedOf(disks, system);
  drives.listed = true;
  if (drives.run.path.empty())
    return;
  std::string table = drives.run.driveTable();
  std::error_code error;
  fs::create_directories(table, error);

  std::vector<Candidate> candidates = candidatesOf(disks, system);
  releaseStaleMounts(candidates, drives.run);
  for (const auto& entry : fs::directory_iterator(table, error))
    fs::remove(entry.path(), error);
  char letter = 'D';
  for (const Candidate& candidate : candidates) {
    if (letter > 'Z')
      break;
    if (candidate.partition)
      enterKey(table, drives.run, letter, *candidate.disk, *candidate.partition);
    else
      enterOpticalDrive(table, drives.run, letter, *candidate.disk);
    ++letter;
  }
  setDriveTableLocation(table);
}

void releaseDrives() {
  DriveState& drives = state();
  std::lock_guard<std::mutex> hold(drives.lock);
  removeRunDirectory(drives.run);
}

} // namespace Platform
