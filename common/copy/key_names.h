#pragma once
// The names a folder on the key's FAT volume can hold as they are and
// Windows can open: what a name taken from outside (an image's tree, a
// medium's definition, a menu read back from a key) must be before it is
// written to the key as one entry of a folder.

#include <string>

namespace Common::Filesystem {

// Not empty, no character a FAT name cannot hold (separators, the drive
// colon, * ? " < > | and the control characters), not a device's name
// ("CON", "aux.txt"), and no dot or blank at its end, which Windows drops,
// so that "." and ".." (and "...", which climbs as ".." does) are out too.
bool isPlainKeyName(const std::string& name);

} // namespace Common::Filesystem
