/*
 * Opens and positions C streams, taking UTF-8 paths through UTF-16 and using 64-bit offsets
 * because long has 32 bits on Windows.
 */
#include "platform/stdio_file.h"
#include "platform/win32/literal_path.h"
#include "platform/win32/utf16.h"

namespace Platform {

std::FILE* openStdioFile(const char* path, const char* mode) {
  return _wfopen(widePath(path).c_str(), toWide(mode).c_str());
}

int64_t tellStdioFile(std::FILE* file) { return _ftelli64(file); }

bool seekStdioFile(std::FILE* file, int64_t offset, int origin) { return _fseeki64(file, offset, origin) == 0; }

} // namespace Platform
