#include "devices/target_key.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t sectorBytes = 512;

} // namespace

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
  char diskPath[40];
  std::snprintf(diskPath, sizeof diskPath, "\\\\.\\PhysicalDrive%d", diskNumber[index]);
  diskHandle = platform_.devices.open(diskPath);
  volumeHandle = platform_.devices.open(volumePath);
  // A geometry that cannot be read gives size 0, never the size of the key
  // opened before: callers take it for the key just opened.
  Platform::DiskGeometry read{};
  if (diskHandle == Platform::invalidDeviceHandle || !platform_.devices.readGeometry(diskHandle, read))
    read = Platform::DiskGeometry{};
  geometry = read;
  // Likewise what the disk says of itself: unknown is neither removable nor
  // free of the system.
  Platform::KeyDiskTraits said{};
  if (diskHandle == Platform::invalidDeviceHandle || !platform_.devices.readKeyTraits(diskHandle, said))
    said = Platform::KeyDiskTraits{};
  traits = said;
  return true;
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

uint32_t TargetKey::SizeMB() const {
  if (static_cast<int32_t>(static_cast<uint64_t>(geometry.cylinders) >> 32) >= 1)
    return 0;
  // Each product is taken modulo 2^32, as the size always has been.
  uint32_t sectorBytesPerTrack = geometry.bytesPerSector * geometry.sectorsPerTrack;
  uint32_t tracks = geometry.tracksPerCylinder * static_cast<uint32_t>(static_cast<uint64_t>(geometry.cylinders));
  return static_cast<uint32_t>((uint64_t(sectorBytesPerTrack) * tracks) >> 20);
}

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
