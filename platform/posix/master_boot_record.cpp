/*
 * Edits a disk's first sector in memory and moves it whole between the disk node and the buffer. A
 * caller reads the record, changes it and writes it back; the accessors touch the buffer alone and
 * check neither the signature nor the entry number, which must be 0 to 3.
 */
#include "platform/posix/master_boot_record.h"

#include "platform/posix/retry_on_interrupt.h"
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr size_t tableOffset = 446;
constexpr size_t entrySize = 16;
constexpr uint8_t protectiveType = 0xEE;
constexpr uint8_t activeMark = 0x80;

// Entry 3 starts at 446 + 3 * 16 = 494 and ends at 509, just before the signature.
size_t entryOffset(int entry) { return tableOffset + static_cast<size_t>(entry) * entrySize; }

} // namespace

bool MasterBootRecord::hasSignature() const { return bytes[510] == 0x55 && bytes[511] == 0xAA; }

bool MasterBootRecord::protectsGuidTable() const { return partitionType(0) == protectiveType; }

uint8_t MasterBootRecord::partitionType(int entry) const { return bytes[entryOffset(entry) + 4]; }

void MasterBootRecord::setPartitionType(int entry, uint8_t type) { bytes[entryOffset(entry) + 4] = type; }

void MasterBootRecord::setOnlyActive(int entry) {
  for (int i = 0; i < 4; ++i)
    bytes[entryOffset(i)] = i == entry ? activeMark : 0;
}

// Bytes 440 to 445 and the partition entries from 446 on stay as they were.
void MasterBootRecord::setBootCode(const unsigned char (&code)[bootCodeSize]) {
  std::memcpy(bytes, code, bootCodeSize);
}

bool isFatPartitionType(uint8_t type) {
  switch (type) {
  case 0x01: // FAT12
  case 0x04: // FAT16 below 32 MB
  case 0x06: // FAT16
  case 0x0B: // FAT32, CHS
  case 0x0C: // FAT32, LBA
  case 0x0E: // FAT16, LBA
    return true;
  default:
    return false;
  }
}

bool readMasterBootRecord(const std::string& diskNode, MasterBootRecord& out) {
  int descriptor = retryOnInterrupt(-1, ::open, diskNode.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  // A short read counts as failure, but may leave `out` partly overwritten.
  ssize_t n = retryOnInterrupt(-1, ::pread, descriptor, out.bytes, sizeof out.bytes, off_t(0));
  close(descriptor);
  return n == static_cast<ssize_t>(sizeof out.bytes);
}

bool writeMasterBootRecord(const std::string& diskNode, const MasterBootRecord& record) {
  int descriptor = retryOnInterrupt(-1, ::open, diskNode.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  ssize_t n = retryOnInterrupt(-1, ::pwrite, descriptor, record.bytes, sizeof record.bytes, off_t(0));
  bool written = n == static_cast<ssize_t>(sizeof record.bytes) && fsync(descriptor) == 0;
  // close stands first so that it runs even when the write failed.
  return close(descriptor) == 0 && written;
}

} // namespace Platform
