#include "devices/target_key.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t sectorBytes = 512;

std::string diskPathOf(int32_t diskNumber) {
  char path[40];
  std::snprintf(path, sizeof path, "\\\\.\\PhysicalDrive%d", diskNumber);
  return path;
}

// The size in MB (2^20 bytes) a geometry gives.
uint32_t sizeMBOf(const Platform::DiskGeometry& geometry) {
  if (static_cast<int32_t>(static_cast<uint64_t>(geometry.cylinders) >> 32) >= 1)
    return 0;
  // Each product is taken modulo 2^32, as the size always has been.
  uint32_t sectorBytesPerTrack = geometry.bytesPerSector * geometry.sectorsPerTrack;
  uint32_t tracks = geometry.tracksPerCylinder * static_cast<uint32_t>(static_cast<uint64_t>(geometry.cylinders));
  return static_cast<uint32_t>((uint64_t(sectorBytesPerTrack) * tracks) >> 20);
}

} // namespace

void TargetKey::readDisk(Platform::DeviceHandle disk, Platform::DiskGeometry& read,
                         Platform::KeyDiskTraits& said) const {
  // A geometry that cannot be read gives size 0, never the size of a key
  // read before: callers take it for this disk's.
  read = Platform::DiskGeometry{};
  if (disk == Platform::invalidDeviceHandle || !platform_.devices.readGeometry(disk, read))
    read = Platform::DiskGeometry{};
  // Likewise what the disk says of itself: unknown is neither removable nor
  // free of the system.
  said = Platform::KeyDiskTraits{};
  if (disk == Platform::invalidDeviceHandle || !platform_.devices.readKeyTraits(disk, said))
    said = Platform::KeyDiskTraits{};
}

bool TargetKey::Open(char letter) {
  Close();
  selectedLetter = letter;
  int index = 0;
  // Without a letter there is no key: nothing is opened, rather than a
  // table entry outside the 26 or a device named by a stray character.
  if (!letterIndex(letter, index)) {
    geometry = Platform::DiskGeometry{};
    traits = Platform::KeyDiskTraits{};
    return true;
  }
  char volumePath[16];
  std::snprintf(volumePath, sizeof volumePath, "\\\\.\\%c:", letter);
  diskHandle = platform_.devices.open(diskPathOf(diskNumber[index]).c_str());
  volumeHandle = platform_.devices.open(volumePath);
  readDisk(diskHandle, geometry, traits);
  return true;
}

TargetKey::KeyMeasure TargetKey::Measure(char letter) const {
  int index = 0;
  if (!letterIndex(letter, index))
    return KeyMeasure{0, false};
  const Platform::DeviceHandle disk = platform_.devices.open(diskPathOf(diskNumber[index]).c_str());
  Platform::DiskGeometry read{};
  Platform::KeyDiskTraits said{};
  readDisk(disk, read, said);
  if (disk != Platform::invalidDeviceHandle)
    platform_.devices.close(disk);
  const uint32_t size = sizeMBOf(read);
  return KeyMeasure{size, Platform::isKeyDisk(size, said)};
}

bool TargetKey::Close() {
  if (volumeHandle != Platform::invalidDeviceHandle) {
    platform_.devices.close(volumeHandle);
    volumeHandle = Platform::invalidDeviceHandle;
  }
  if (diskHandle != Platform::invalidDeviceHandle) {
    platform_.devices.close(diskHandle);
    diskHandle = Platform::invalidDeviceHandle;
  }
  return true;
}

void TargetKey::readFirstSectors() {
  // Only the reads themselves count, around a format: the bytes and whether
  // they could be read are not used.
  unsigned char scratch[sectorBytes];
  if (diskHandle != Platform::invalidDeviceHandle)
    platform_.devices.read(diskHandle, scratch, sectorBytes);
  if (volumeHandle != Platform::invalidDeviceHandle)
    platform_.devices.read(volumeHandle, scratch, sectorBytes);
}

void TargetKey::Reopen() {
  Close();
  Open(selectedLetter);
  readFirstSectors();
  Close();
  Open(selectedLetter);
}

uint32_t TargetKey::SizeMB() const { return sizeMBOf(geometry); }

bool TargetKey::IsUsableKey() const { return Platform::isKeyDisk(SizeMB(), traits); }

bool TargetKey::StillWritable(std::string& why) {
  // What the disk says of itself is read anew: a disk that stopped being a
  // key since it was chosen (its removable flag gone, say) is not written.
  Reopen();
  Close();
  if (!IsUsableKey()) {
    why = std::string(1, selectedLetter) + ": is no longer a disk the program makes keys of (" +
          std::to_string(SizeMB()) + " MB" + (traits.removableMedia ? ", removable" : ", not removable") +
          (traits.holdsRunningSystem ? ", holding the running system" : "") + ")";
    return false;
  }
  return StillTheListedDisk(why) && platform_.devices.stillTheListedKey(selectedLetter, why);
}
