/*
 * Finds which drive letters are on USB disks by following the system's links from each letter and
 * from each USB disk's first partition, and pairing those that end at the same name. FindKeys
 * fills isUsbKey and diskNumber, while UsbDiskMask keeps the raw disk entries in diskEntries_.
 * DiskName and StillTheListedDisk use all three, so they have something to work on only after
 * FindKeys has run.
 */
#include "devices/target_key.h"

#include "devices/disk_instance_name.h"
#include "devices/drive_enumeration.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int letterCount = 26;
constexpr int maskBits = 32;
// The system's links form no cycles, and a real chain is one or two steps;
// a bound keeps a broken namespace from hanging the scan.
constexpr int maxLinkSteps = 32;

std::string letterName(int index) {
  char name[8];
  std::snprintf(name, sizeof name, "\\??\\%c:", 'A' + index);
  return name;
}

// Only the first partition is looked at, so a letter on another partition of a USB disk is not
// matched.
std::string firstPartitionName(int disk) {
  char name[48];
  std::snprintf(name, sizeof name, "\\Device\\Harddisk%d\\Partition1", disk);
  return name;
}

bool isUsbMassStorage(const std::string& value) {
  // The text ends at its first NUL or at the end of the value.
  static const char bus[] = "USBSTOR";
  size_t length = 0;
  while (length < value.size() && value[length] != '\0')
    ++length;
  // The 7 letters are compared without their NUL, case included. The length test comes first so
  // that memcmp stays inside a short value.
  return length >= sizeof bus - 1 && std::memcmp(value.data(), bus, sizeof bus - 1) == 0;
}

// Disk `number`'s entry of the open list, as stored (its NUL included);
// false when it cannot be read whole.
bool readDiskEntry(Platform::DiskEnumerationList& list, uint32_t number, std::string& entry) {
  char name[16];
  std::snprintf(name, sizeof name, "%u", number);
  uint32_t needed = 0;
  if (!list.valueSize(name, needed) || needed == 0)
    return false;
  std::vector<char> value(needed);
  uint32_t delivered = needed;
  // The size goes in as room and comes back as bytes delivered; fewer than announced counts as a
  // failure.
  if (!list.readValue(name, value.data(), delivered) || delivered < needed)
    return false;
  entry.assign(value.begin(), value.end());
  return true;
}

// An entry up to its NUL, as a person reads it.
std::string entryText(const std::string& entry) { return entry.substr(0, entry.find('\0')); }

} // namespace

bool TargetKey::FindKeys() {
  // Starts from nothing, so a key unplugged since the last scan does not stay marked.
  for (int i = 0; i < letterCount; ++i) {
    isUsbKey[i] = false;
    diskNumber[i] = 0;
  }
  platform_.names.rescan();
  uint32_t letters = platform_.names.driveLetters();
  std::string letterTargets[letterCount];
  for (int i = 0; i < letterCount; ++i)
    if (letters & (uint32_t(1) << i))
      letterTargets[i] = ResolveLinkChain(letterName(i));

  uint32_t disks = UsbDiskMask();
  std::string diskTargets[maskBits];
  for (int n = 0; n < maskBits; ++n)
    if (disks & (uint32_t(1) << n))
      diskTargets[n] = ResolveLinkChain(firstPartitionName(n));

  for (int i = 0; i < letterCount; ++i) {
    if (!(letters & (uint32_t(1) << i)))
      continue;
    for (int n = 0; n < maskBits; ++n) {
      // A name that leads nowhere stays as it was, and a letter's name never equals a partition's,
      // so two failed look-ups do not pair up.
      if ((disks & (uint32_t(1) << n)) && letterTargets[i] == diskTargets[n]) {
        isUsbKey[i] = true;
        diskNumber[i] = n;
      }
    }
  }
  return true;
}

uint32_t TargetKey::UsbDiskMask() {
  Platform::DiskEnumerationList& list = platform_.diskList;
  if (!list.open())
    return 0;
  uint32_t mask = 0;
  diskEntries_.clear();
  unsigned char countBytes[4];
  uint32_t size = sizeof countBytes;
  if (list.readValue("Count", countBytes, size) && size >= sizeof countBytes) {
    uint32_t count;
    std::memcpy(&count, countBytes, sizeof count);
    for (uint32_t i = 0; i < count; ++i) {
      std::string entry;
      // Stopping, rather than skipping the entry, keeps each position in diskEntries_ equal to its
      // disk number.
      if (!readDiskEntry(list, i, entry))
        break;
      diskEntries_.push_back(entry);
      // Entries past the mask's width are read but cannot be told apart.
      if (i < maskBits && isUsbMassStorage(entry))
        mask |= uint32_t(1) << i;
    }
  }
  list.close();
  return mask;
}

// Gives the last name reached, which is the given name itself when it is no link.
std::string TargetKey::ResolveLinkChain(const std::string& name) {
  std::string current = name;
  for (int step = 0; step < maxLinkSteps; ++step) {
    std::string target = ResolveLinkTarget(current);
    if (target.empty())
      break;
    current = target;
  }
  return current;
}

std::string TargetKey::ResolveLinkTarget(const std::string& name) {
  MapNtdllFunctions();
  std::string target;
  if (!platform_.names.linkTarget(name, target))
    return std::string();
  return target;
}

void TargetKey::MapNtdllFunctions() {
  if (!platform_.names.mapRoutines())
    host_.failFatally("Unable to map NTDLL functions", "Norwel Error");
}

std::string TargetKey::Label() const { return letterSelected() ? Devices::VolumeName(selectedLetter) : std::string(); }

std::string TargetKey::DiskName() const {
  int index;
  // A letter without a USB disk also has diskNumber 0, so without the isUsbKey test it would be
  // given disk 0's name.
  if (!letterIndex(selectedLetter, index) || !isUsbKey[index] ||
      static_cast<size_t>(diskNumber[index]) >= diskEntries_.size())
    return std::string();
  return Devices::diskNameOfInstance(diskEntries_[static_cast<size_t>(diskNumber[index])]);
}

// Reads the disk's entry again and compares it with the one kept by the scan. With no kept entry
// to compare, the answer is true; why is set only when the answer is false.
bool TargetKey::StillTheListedDisk(std::string& why) {
  int index;
  if (!letterIndex(selectedLetter, index) || !isUsbKey[index] || diskNumber[index] < 0 ||
      static_cast<size_t>(diskNumber[index]) >= diskEntries_.size())
    return true;
  const std::string& listed = diskEntries_[static_cast<size_t>(diskNumber[index])];
  Platform::DiskEnumerationList& list = platform_.diskList;
  std::string now;
  if (list.open()) {
    readDiskEntry(list, static_cast<uint32_t>(diskNumber[index]), now);
    list.close();
  }
  // A list that does not open or an entry that cannot be read leaves now empty. Kept entries are
  // never empty, so that counts as a changed disk.
  if (now == listed)
    return true;
  why = std::string(1, selectedLetter) + ": is no longer the disk that was listed (" + entryText(listed) + "), but " +
        (now.empty() ? std::string("a disk the system does not list") : entryText(now));
  return false;
}
