#pragma once
// Where the running system's own trees are read: /sys, /proc and /dev lie
// under the system root, "/" unless the TARNWICK_SYSTEM_ROOT environment
// variable names another directory. A test puts a made sysfs there and links
// to its own loop devices, and the program then sees those as its disks.
// Read afresh on every call, so a test may change it between scans.

#include <string>

namespace Platform {

std::string systemRoot();

// `absolute` ("/sys/block") under the system root.
std::string underSystemRoot(const std::string& absolute);

} // namespace Platform
