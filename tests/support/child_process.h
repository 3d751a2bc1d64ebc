#pragma once
// Tests that may crash or write without end run their risky part in a child
// process (POSIX only).
#ifndef _WIN32

#include <cstdint>
#include <functional>
#include <string>

namespace TestSupport {

// Runs `body` in a child process, so that a fault there cannot end the test
// program: "exit N" with what body returned, or "signal N". With a file size
// limit, no file the child writes grows past it (the write fails instead),
// as on a nearly full disk, and a runaway copy stops there.
std::string runInChild(const std::function<int()>& body, uint64_t fileSizeLimit = 0);

} // namespace TestSupport

#endif
