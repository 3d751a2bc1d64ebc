#pragma once
// The Linux side of the USB key: which disks the program lists, the drive
// letters it gives the keys and the CD/DVD drives, the key's mount, and the
// checks that guard every write to a key.
//
// A scan lists the physical whole disks in sysfs but CD/DVD drives and the
// disks that hold the running system; entry n is physical disk n. It gives
// letters from D: up, in the order of the disks' names, to the first
// partitions of USB disks and to CD/DVD drives, and writes them into a drive
// table of the program's own, in a private run directory that goes when the
// program ends. A key's directory is a mount the system already has, or one
// of ours under the run directory; only a key that may be written is
// mounted by us.
//
// Beside the usual entries, the table holds for each key letter a record
// (`x:key`) of what the key was when it was listed. Every step that writes
// to a key (the format, the boot-loader installer, which runs as a program of
// its own) starts from that record and goes on only while the device is
// still that key.

#include "platform/posix/block_disks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// What a key was when it was listed.
struct KeyRecord {
  std::string diskNode;
  DeviceNumber disk;
  uint64_t diskBytes = 0;
  uint32_t sectorSize = 512;
  std::string partitionNode;
  DeviceNumber partition;
  uint64_t partitionBytes = 0;
  uint64_t partitionStartSector = 0; // in 512-byte units
  // Where the program mounts the key itself.
  std::string mountPoint;
};

// The disks as the program lists them now; kept as the last listing.
std::vector<BlockDisk> listDisks();
// The last listing; a listing is made when there is none yet.
std::vector<BlockDisk> lastListedDisks();

// Scans, gives the letters, mounts the keys that are not mounted yet, and
// makes the program's own drive table the one in force.
void refreshDrives();

// The sizes the program ever writes to: 401 to 32999 MB in whole cylinders.
bool keySizeAllowed(uint64_t bytes, uint32_t sectorSize);

// The record of a key letter in the drive table in force; false when the
// letter is no USB key of the program's.
bool readKeyRecord(char letter, KeyRecord& out);

// The key is still what it was when listed: the same device numbers and
// sizes of disk and first partition, still on a USB transport, of an allowed
// size and holding nothing of the running system. False with the reason
// when not.
bool stillTheListedKey(const KeyRecord& key, std::string& why);

// Unmounts every mount of the key's partition before it is written.
bool releaseKey(const KeyRecord& key, std::string& why);

// Everything that comes before a write to the key of a letter: its record,
// the check that it is still that key, every mount of its partition gone,
// and the check again. False, with the reason, when the key must not be
// written; nothing has been written then.
bool takeKeyForWriting(char letter, KeyRecord& key, std::string& why);

// Mounts the key at its own mount point and points its letter there, with
// its new label. False when it cannot be mounted; the letter then names no
// directory, so nothing lands beside the key instead of on it.
bool mountKey(char letter, const KeyRecord& key);

// Unmounts what this process mounted and removes its run directory; done by
// itself when the program ends.
void releaseDrives();

} // namespace Platform
