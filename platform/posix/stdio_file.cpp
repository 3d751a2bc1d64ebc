#include "platform/stdio_file.h"

#include <string>
#include <sys/types.h>

#include "platform/drive_table.h"

namespace Platform {

std::FILE* openStdioFile(const char* path, const char* mode) {
  std::string host;
  if (!hostPath(path, host))
    return nullptr;
  return std::fopen(host.c_str(), mode);
}

int64_t tellStdioFile(std::FILE* file) { return static_cast<int64_t>(ftello(file)); }

bool seekStdioFile(std::FILE* file, int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

} // namespace Platform
