#pragma once
// The names a folder on the key's FAT volume can hold as they are: what a
// path taken from outside (a medium, a menu read back from a key) must be
// before it is joined to a folder of the key as one entry.

#include <string>

namespace Common::Filesystem {

// One component that stays where it is written: not empty, not made of dots
// and blanks only (Windows drops trailing dots and blanks, so ". " is "."
// and "..." climbs as ".." does), and no separator, drive colon, wildcard or
// other character a FAT name cannot hold, control characters among them.
bool isPlainKeyName(const std::string& name);

} // namespace Common::Filesystem
