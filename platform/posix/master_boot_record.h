#pragma once
// The first sector of a disk laid out the PC way: boot code, then four
// partition entries, then the signature 55 AA. The first entry is partition
// 1. A disk whose first entry is of type EE carries a GUID partition table
// behind a protective record instead.

#include <cstdint>
#include <string>

namespace Platform {

struct MasterBootRecord {
  static constexpr size_t size = 512;
  static constexpr size_t bootCodeSize = 440;
  unsigned char bytes[size] = {};

  bool hasSignature() const;
  bool protectsGuidTable() const;
  uint8_t partitionType(int entry) const;
  void setPartitionType(int entry, uint8_t type);
  // The entry becomes the one the boot code starts; the others lose the mark.
  void setOnlyActive(int entry);
  void setBootCode(const unsigned char (&code)[bootCodeSize]);
};

// The partition types FAT volumes carry (12, 16 and 32 bits, CHS and LBA).
bool isFatPartitionType(uint8_t type);
constexpr uint8_t fat32LbaPartitionType = 0x0C;

// Read-only.
bool readMasterBootRecord(const std::string& diskNode, MasterBootRecord& out);
// Writes the sector back and waits until the disk has it.
bool writeMasterBootRecord(const std::string& diskNode, const MasterBootRecord& record);

} // namespace Platform
