#pragma once
// Which disks are keys. The wizard's lists and the door's write guard both
// ask this one rule, so a change of the rule is one edit here.

#include <cstdint>

namespace Platform {

// Sizes in MB (2^20 bytes), counted in the whole cylinders of the disk's
// geometry. Up to largestKeyMB any USB disk is a key. Above it lie the keys
// sold today but also the USB hard disks that hold people's files: such a
// disk is a key only when the system reports removable media and it holds
// nothing of the running system, and never above 2 TiB, where a master
// boot record ends.
constexpr uint64_t smallestKeyMB = 401;
constexpr uint64_t largestKeyMB = 32999;
constexpr uint64_t largestRemovableKeyMB = uint64_t(2) * 1024 * 1024;

// What the system says of a disk besides its size. Until it says, a disk
// counts as fixed and as holding the system, so that nothing above
// largestKeyMB is taken for a key on a guess.
struct KeyDiskTraits {
  bool removableMedia = false;
  bool holdsRunningSystem = true;
};

constexpr bool isKeyDisk(uint64_t megabytes, const KeyDiskTraits& traits) {
  if (megabytes < smallestKeyMB)
    return false;
  if (megabytes <= largestKeyMB)
    return true;
  return megabytes <= largestRemovableKeyMB && traits.removableMedia && !traits.holdsRunningSystem;
}

// A key that the person confirms once more before it is written: one that
// only its removable media made a key.
constexpr bool isLargeKeyMB(uint64_t megabytes) { return megabytes > largestKeyMB; }

} // namespace Platform
