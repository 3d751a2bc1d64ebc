#include "platform/stdio_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include "platform/drive_table.h"
#include "platform/posix/open_without_blocking.h"

namespace Platform {

namespace {

// The open(2) flags of an fopen mode: "r", "w" or "a", then "b" and "+" in
// any order, which is all the stream classes ask for.
bool flagsOfMode(const char* mode, int& flags) {
  bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
  case 'r':
    flags = update ? O_RDWR : O_RDONLY;
    return true;
  case 'w':
    flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    return true;
  case 'a':
    flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    return true;
  default:
    return false;
  }
}

} // namespace

// The descriptor is opened first, without waiting on a FIFO (fopen would
// wait for its other end for ever), then handed to the runtime's stream.
std::FILE* openStdioFile(const char* path, const char* mode) {
  std::string host;
  if (!hostPath(path, host))
    return nullptr;
  int flags;
  if (!flagsOfMode(mode, flags)) {
    errno = EINVAL;
    return nullptr;
  }
  int descriptor = openWithoutBlocking(host.c_str(), flags);
  if (descriptor < 0)
    return nullptr;
  std::FILE* stream = fdopen(descriptor, mode);
  if (!stream) {
    int error = errno;
    close(descriptor);
    errno = error;
  }
  return stream;
}

int64_t tellStdioFile(std::FILE* file) { return static_cast<int64_t>(ftello(file)); }

bool seekStdioFile(std::FILE* file, int64_t offset, int origin) {
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

} // namespace Platform
