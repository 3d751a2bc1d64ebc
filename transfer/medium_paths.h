#pragma once
// Paths that come from the medium and are joined to paths on the key. The
// medium is not trusted to stay inside its own place: on a key that holds
// several images, "../img2" or "F:\" would reach the others.

#include <string>

namespace MediumPaths {

// A path that names something below the directory it is appended to: not
// absolute, no drive letter (nor any other colon), no ".." component, no
// NUL.
bool staysInside(const std::string& relativePath);

// Whether a copy from `source` to `destination` (both below the image's
// place, as staysInside allows) would write into what it reads: the same
// file or folder, or a folder below the source, which the copy would then
// find among its own entries and copy again, deeper each time, until the key
// is full or its paths too long. A source ending in a wildcard reads the
// entries of its folder that match, so the destination counts as inside when
// it lies below one of those. Names compare as on the key's FAT: either
// separator, "." dropped, letter case and trailing dots and blanks ignored.
bool copiesIntoItself(const std::string& source, const std::string& destination);

// Whether the tree a delete of `target` removes holds `path` (both below the
// image's place): the target names the path itself or a folder above it.
// Names compare as copiesIntoItself compares them; a "*" is a plain
// character, since a delete takes no wildcard.
bool covers(const std::string& target, const std::string& path);

// A name a directory in the key's root can have: one component that is a
// key name (common/copy/key_names.h). The empty name (no directory of its
// own) passes.
bool isPlainDirectoryName(const std::string& name);

} // namespace MediumPaths
