#include "platform/stdio_file.h"
#include "platform/win32/literal_path.h"

namespace Platform {

std::FILE* openStdioFile(const char* path, const char* mode) { return std::fopen(systemPath(path).c_str(), mode); }

int64_t tellStdioFile(std::FILE* file) { return _ftelli64(file); }

bool seekStdioFile(std::FILE* file, int64_t offset, int origin) { return _fseeki64(file, offset, origin) == 0; }

} // namespace Platform
