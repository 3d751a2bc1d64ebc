#pragma once
// Removing what a folder holds without reaching outside it. Every step is
// taken relative to an open folder, so a name swapped meanwhile for a link
// leads nowhere else; a link is removed, never followed; and a folder on
// another mount (a mount point, or a bind mount of the same file system,
// which shows the same device number) is left with all it holds.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Where an open file lies: its device and the mount it was reached through.
struct Placement {
  uint64_t device = 0;
  uint64_t mount = 0;
  bool operator==(const Placement& other) const { return device == other.device && mount == other.mount; }
};

// The names in an open folder but "." and "..", read through a descriptor
// of their own, so the folder's keeps its place.
std::vector<std::string> namesInFolder(int folder);

// False when the kernel does not tell the mount.
bool placementOf(int descriptor, Placement& out);

// The folder `name` in the open folder `parent`, opened when it is a folder
// (not a link to one) on `placement`; -1 otherwise.
int openFolderWithin(int parent, const std::string& name, const Placement& placement);

// Removes `name` from the open folder `parent`, which lies on `placement`:
// a file or link by itself, a folder with everything below it on the same
// placement. What lies elsewhere stays, and so do the folders around it.
// True when `name` is gone.
bool removeWithin(int parent, const std::string& name, const Placement& placement);

} // namespace Platform
