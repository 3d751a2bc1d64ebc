#pragma once
// The Windows door's answer to device names in paths (see
// platform/reserved_device_name.h).

#include <string>

namespace Platform {

// The path as the system is to be given it. A path with a device name in any
// of its components goes in its literal form: "\\?\" and the absolute path,
// which the system takes name by name, so the file or folder of that name is
// opened or made, never the device. For that form the path is made absolute
// here, against the current directory, with "/" turned into "\", "." and
// ".." resolved, and trailing dots and spaces dropped as the system drops
// them from other paths (one dot at the end of a folder's name, all at the
// end of the path), so "aux." names what "aux" does. Every other path, and
// one already in the "\\?\" or "\\.\" form, is given unchanged.
std::string systemPath(const char* path);

// The path as the system's Unicode entry points take it: systemPath's form,
// in UTF-16.
std::wstring widePath(const char* path);

} // namespace Platform
