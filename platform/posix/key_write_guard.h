#pragma once
// The checks that guard every write to a key: the format, and the
// boot-loader installer, which runs as a program of its own. Each starts
// from the key's record and goes on only while the device is still the key
// that was listed.

#include "platform/key_policy.h"
#include "platform/posix/key_record.h"

#include <cstdint>
#include <string>

namespace Platform {

// A disk of this size and these traits is one the program ever writes to:
// the key rule of platform/key_policy.h on the size in whole cylinders.
bool keyDiskAllowed(uint64_t bytes, uint32_t sectorSize, const KeyDiskTraits& traits);

// The key is still what it was when listed: the same device numbers and
// sizes of disk and first partition, the same vendor, model and serial
// number, still on a USB transport, holding nothing of the running system,
// and of a size the key rule allows with the disk's removable flag as sysfs
// gives it now. False with the reason when not.
bool stillTheListedKey(const KeyRecord& key, std::string& why);

// Unmounts every mount of the key's partition before it is written; the
// program's own mount point goes with its mount.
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

} // namespace Platform
