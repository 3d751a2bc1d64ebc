#pragma once
// The runtime's buffered files for the stream classes: program paths are
// opened here, so that drive-letter paths are translated where the system
// needs it, and 64-bit positions use each runtime's own calls.

#include <cstdint>
#include <cstdio>

namespace Platform {

// Null when the file cannot be opened; the system's error code stays set.
std::FILE* openStdioFile(const char* path, const char* mode);
int64_t tellStdioFile(std::FILE* file);
bool seekStdioFile(std::FILE* file, int64_t offset, int origin);

} // namespace Platform
