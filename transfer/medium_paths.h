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

// A name a directory in the key's root can have: one component, no
// separator, no drive colon, not "." or "..", and no character a FAT name
// cannot hold. The empty name (no directory of its own) passes.
bool isPlainDirectoryName(const std::string& name);

} // namespace MediumPaths
