/*
 * Reads a file into a local buffer sized by fstat and hands it to the caller only once that buffer
 * is full.
 */
#include "platform/whole_file.h"

#include "platform/drive_table.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

WholeFileResult readWholeFile(const char* path, std::string& out) {
  std::string host;
  if (!hostPath(path, host))
    return WholeFileResult::CannotOpen;
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return WholeFileResult::CannotOpen;
  // Stays the answer for a failed fstat, a directory, a read error or an early end.
  WholeFileResult result = WholeFileResult::CannotRead;
  struct stat info;
  // A directory opens here for reading but has no bytes to give.
  if (fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) && info.st_size >= 0) {
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = read(fd, &bytes[done], bytes.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      // Zero here means the file became shorter after fstat; done then stays below the size and
      // out is left alone.
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    // An empty file skips the loop and succeeds with 0 == 0.
    if (done == bytes.size()) {
      out.swap(bytes);
      result = WholeFileResult::Ok;
    }
  }
  close(fd);
  return result;
}

} // namespace Platform
