#pragma once
// The drive table's record of a key (`x:key`): what the key was when it was
// listed. Every step that writes to a key starts from it, also in the
// boot-loader installer, which runs as a program of its own and finds the
// record through the drive table.

#include "platform/posix/block_disks.h"

#include <cstdint>
#include <string>

namespace Platform {

struct KeyRecord {
  std::string diskNode;
  DeviceNumber disk;
  uint64_t diskBytes = 0;
  uint32_t sectorSize = 512;
  std::string partitionNode;
  DeviceNumber partition;
  uint64_t partitionBytes = 0;
  uint64_t partitionStartSector = 0; // in 512-byte units
  // What the disk says it is, as sysfs gave it at the listing: another key
  // put in behind the same device numbers, even one of the same size, tells
  // itself apart here.
  std::string vendor;
  std::string model;
  std::string serial; // empty for a key without one
  // Where the program mounts the key itself.
  std::string mountPoint;
};

// Writes the record of a key letter into the drive table at `table`.
void writeKeyRecord(const std::string& table, char letter, const KeyRecord& key);

// The record of a key letter in the drive table in force; false when the
// letter is no USB key of the program's.
bool readKeyRecord(char letter, KeyRecord& out);

} // namespace Platform
