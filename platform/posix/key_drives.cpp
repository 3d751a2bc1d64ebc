#include "platform/posix/key_drives.h"

#include "platform/ascii.h"
#include "platform/drive_table.h"
#include "platform/posix/mounts.h"
#include "platform/posix/usb_geometry.h"
#include "platform/posix/volume_label.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unistd.h>

#ifndef __linux__
#error "key_drives: the key's drives are found the Linux way"
#endif

namespace Platform {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t smallestKeyMB = 401;
constexpr uint64_t largestKeyMB = 32999;

// The listing and the run directory of this process. The run directory is
// made by the first scan and removed, with every mount in it, at the end.
struct DriveState {
  std::mutex lock;
  bool listed = false;
  std::vector<BlockDisk> listing;
  std::string runDirectory;

  ~DriveState() { release(); }

  void release() {
    std::lock_guard<std::mutex> hold(lock);
    if (runDirectory.empty())
      return;
    std::string mounts = runDirectory + "/mnt/";
    std::vector<Mount> all = readMounts();
    for (auto mount = all.rbegin(); mount != all.rend(); ++mount)
      if (mount->mountPoint.rfind(mounts, 0) == 0)
        unmountPoint(mount->mountPoint);
    std::error_code error;
    // Only empty mount points go: one still mounted is never removed with
    // what it holds.
    for (const auto& point : fs::directory_iterator(mounts, error))
      fs::remove(point.path(), error);
    fs::remove(mounts, error);
    fs::remove_all(runDirectory + "/drives", error);
    fs::remove(runDirectory, error);
    runDirectory.clear();
  }
};

DriveState& state() {
  static DriveState drives;
  return drives;
}

// A directory only this user may enter, for the drive table and our mounts.
std::string makeRunDirectory() {
  std::vector<std::string> bases;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    bases.push_back(runtime);
  bases.push_back("/run");
  if (const char* temporary = std::getenv("TMPDIR"); temporary && *temporary)
    bases.push_back(temporary);
  bases.push_back("/tmp");
  for (const std::string& base : bases) {
    std::string pattern = base + "/tarnwick-XXXXXX";
    if (mkdtemp(pattern.data()))
      return pattern;
  }
  return std::string();
}

std::string tableEntry(const std::string& table, char letter, const char* suffix) {
  return table + "/" + std::string(1, Ascii::toLower(letter)) + suffix;
}

void writeLink(const std::string& path, const std::string& target) {
  std::error_code error;
  fs::remove(path, error);
  fs::create_symlink(target, path, error);
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text << "\n";
}

void writeLabel(const std::string& table, char letter, const std::string& node) {
  std::string label;
  std::string path = tableEntry(table, letter, ":label");
  if (readVolumeLabel(node, label)) {
    writeText(path, label);
  } else {
    std::error_code error;
    fs::remove(path, error);
  }
}

bool isNodeOf(const std::string& node, const DeviceNumber& device) {
  DeviceNumber number;
  return blockDeviceNumber(node, number) && number == device;
}

// The first mount of the whole file system on the device, if any.
bool mountedAt(const DeviceNumber& device, std::string& point) {
  for (const Mount& mount : mountsOf(device)) {
    if (mount.root == "/") {
      point = mount.mountPoint;
      return true;
    }
  }
  return false;
}

std::string recordText(const KeyRecord& key) {
  std::string text;
  text += "disk_node=" + key.diskNode + "\n";
  text += "disk=" + key.disk.text() + "\n";
  text += "disk_bytes=" + std::to_string(key.diskBytes) + "\n";
  text += "sector_size=" + std::to_string(key.sectorSize) + "\n";
  text += "partition_node=" + key.partitionNode + "\n";
  text += "partition=" + key.partition.text() + "\n";
  text += "partition_bytes=" + std::to_string(key.partitionBytes) + "\n";
  text += "partition_start=" + std::to_string(key.partitionStartSector) + "\n";
  text += "mount_point=" + key.mountPoint;
  return text;
}

bool parseNumber(const std::string& text, uint64_t& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    return false;
  out = std::stoull(text);
  return true;
}

bool parseRecord(std::istream& in, KeyRecord& key) {
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    size_t equals = line.find('=');
    if (equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  uint64_t sectorSize = 0;
  bool complete = DeviceNumber::parse(values["disk"], key.disk) &&
                  DeviceNumber::parse(values["partition"], key.partition) &&
                  parseNumber(values["disk_bytes"], key.diskBytes) && parseNumber(values["sector_size"], sectorSize) &&
                  parseNumber(values["partition_bytes"], key.partitionBytes) &&
                  parseNumber(values["partition_start"], key.partitionStartSector) && !values["disk_node"].empty() &&
                  !values["partition_node"].empty() && !values["mount_point"].empty();
  if (!complete || sectorSize == 0 || sectorSize > 65536)
    return false;
  key.sectorSize = static_cast<uint32_t>(sectorSize);
  key.diskNode = values["disk_node"];
  key.partitionNode = values["partition_node"];
  key.mountPoint = values["mount_point"];
  return true;
}

std::vector<BlockDisk> listedOf(const std::vector<BlockDisk>& disks, const std::set<std::string>& system) {
  std::vector<BlockDisk> listed;
  for (const BlockDisk& disk : disks)
    if (!disk.optical && !system.count(disk.name))
      listed.push_back(disk);
  return listed;
}

// A key that may be written, on a node that is the device sysfs names.
bool mayMount(const BlockDisk& disk, const BlockPartition& partition) {
  return keySizeAllowed(disk.bytes, disk.logicalSectorSize) &&
         isNodeOf(deviceNodePath(partition.name), partition.device);
}

} // namespace

bool keySizeAllowed(uint64_t bytes, uint32_t sectorSize) {
  uint64_t megabytes = geometryMegabytes(usbDiskGeometry(bytes, sectorSize, removableMedia));
  return megabytes >= smallestKeyMB && megabytes <= largestKeyMB;
}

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
  std::vector<BlockDisk> disks = readPhysicalDisks();
  std::set<std::string> system = systemDiskNames();
  DriveState& drives = state();
  std::lock_guard<std::mutex> hold(drives.lock);
  drives.listing = listedOf(disks, system);
  drives.listed = true;
  if (drives.runDirectory.empty())
    drives.runDirectory = makeRunDirectory();
  if (drives.runDirectory.empty())
    return;
  std::string table = drives.runDirectory + "/drives";
  std::string mounts = drives.runDirectory + "/mnt";
  std::error_code error;
  fs::create_directories(table, error);
  fs::create_directories(mounts, error);

  struct Candidate {
    const BlockDisk* disk;
    const BlockPartition* partition; // null for a CD/DVD drive
  };
  std::vector<Candidate> candidates;
  std::map<std::string, DeviceNumber> ourPoints;
  for (const BlockDisk& disk : disks) {
    if (disk.optical) {
      candidates.push_back({&disk, nullptr});
    } else if (const BlockPartition* first = disk.partition(1);
               first && disk.usbMassStorage && !system.count(disk.name)) {
      candidates.push_back({&disk, first});
      if (mayMount(disk, *first))
        ourPoints[mounts + "/" + first->name] = first->device;
    }
  }

  // Our mounts of devices that are no longer such keys go first.
  std::vector<Mount> all = readMounts();
  for (auto mount = all.rbegin(); mount != all.rend(); ++mount) {
    if (mount->mountPoint.rfind(mounts + "/", 0) != 0)
      continue;
    auto wanted = ourPoints.find(mount->mountPoint);
    bool stillOurs = false;
    if (wanted != ourPoints.end())
      for (const Mount& of : mountsOf(wanted->second))
        stillOurs = stillOurs || of.mountPoint == mount->mountPoint;
    if (!stillOurs && unmountPoint(mount->mountPoint))
      fs::remove(mount->mountPoint, error);
  }

  for (const auto& entry : fs::directory_iterator(table, error))
    fs::remove(entry.path(), error);
  char letter = 'D';
  for (const Candidate& candidate : candidates) {
    if (letter > 'Z')
      break;
    const BlockDisk& disk = *candidate.disk;
    if (!candidate.partition) {
      std::string node = deviceNodePath(disk.name);
      std::string directory = mounts + "/" + disk.name; // never made: no disc we could read
      mountedAt(disk.device, directory);
      writeLink(tableEntry(table, letter, "::"), node);
      writeText(tableEntry(table, letter, ":type"), "cdrom");
      writeLink(tableEntry(table, letter, ":"), directory);
      if (isNodeOf(node, disk.device))
        writeLabel(table, letter, node);
      ++letter;
      continue;
    }
    const BlockPartition& partition = *candidate.partition;
    KeyRecord key;
    key.diskNode = deviceNodePath(disk.name);
    key.disk = disk.device;
    key.diskBytes = disk.bytes;
    key.sectorSize = disk.logicalSectorSize;
    key.partitionNode = deviceNodePath(partition.name);
    key.partition = partition.device;
    key.partitionBytes = partition.bytes;
    key.partitionStartSector = partition.startSector;
    key.mountPoint = mounts + "/" + partition.name;
    writeLink(tableEntry(table, letter, "::"), key.partitionNode);
    writeText(tableEntry(table, letter, ":type"), disk.removable ? "removable" : "fixed");
    writeText(tableEntry(table, letter, ":key"), recordText(key));
    std::string directory;
    if (!mountedAt(partition.device, directory)) {
      directory = key.mountPoint;
      if (!mayMount(disk, partition) || !mountFat(key.partitionNode, key.mountPoint))
        fs::remove(key.mountPoint, error);
    }
    writeLink(tableEntry(table, letter, ":"), directory);
    if (isNodeOf(key.partitionNode, key.partition))
      writeLabel(table, letter, key.partitionNode);
    ++letter;
  }
  setDriveTableLocation(table);
}

bool readKeyRecord(char letter, KeyRecord& out) {
  if (!Ascii::isLetter(letter))
    return false;
  std::ifstream in(tableEntry(driveTableLocation(), letter, ":key"));
  return in && parseRecord(in, out);
}

bool stillTheListedKey(const KeyRecord& key, std::string& why) {
  uint64_t bytes = 0;
  if (!isNodeOf(key.partitionNode, key.partition) || !blockDeviceBytes(key.partitionNode, bytes) ||
      bytes != key.partitionBytes) {
    why = key.partitionNode + " is no longer the key's partition";
    return false;
  }
  if (!isNodeOf(key.diskNode, key.disk) || !blockDeviceBytes(key.diskNode, bytes) || bytes != key.diskBytes) {
    why = key.diskNode + " is no longer the key's disk";
    return false;
  }
  if (!keySizeAllowed(key.diskBytes, key.sectorSize)) {
    why = "the disk's size is outside 401 to 32999 MB";
    return false;
  }
  std::set<std::string> system = systemDiskNames();
  for (const BlockDisk& disk : readPhysicalDisks()) {
    if (disk.device != key.disk)
      continue;
    const BlockPartition* first = disk.partition(1);
    if (!disk.usbMassStorage || system.count(disk.name) || disk.bytes != key.diskBytes || !first ||
        first->device != key.partition) {
      why = disk.name + " is no longer the USB key that was listed";
      return false;
    }
    return true;
  }
  why = "the key's disk is gone";
  return false;
}

bool releaseKey(const KeyRecord& key, std::string& why) {
  if (!unmountAll(key.partition, why))
    return false;
  std::error_code error;
  fs::remove(key.mountPoint, error);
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
  bool mounted = mountFat(key.partitionNode, key.mountPoint);
  if (!mounted) {
    std::error_code error;
    fs::remove(key.mountPoint, error);
  }
  writeLink(tableEntry(table, letter, ":"), key.mountPoint);
  writeLabel(table, letter, key.partitionNode);
  return mounted;
}

void releaseDrives() { state().release(); }

} // namespace Platform
