/*
 * Opens with O_NONBLOCK, judges what was opened, then clears the flag for the caller.
 */
#include "platform/posix/open_without_blocking.h"

#include "platform/posix/retry_on_interrupt.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

int openWithoutBlocking(const char* hostPath, int flags, unsigned mode) {
  int descriptor = retryOnInterrupt(-1, ::open, hostPath, flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
  if (descriptor < 0)
    return -1;
  struct stat info;
  int error = 0;
  // Asking the descriptor, not the path, judges the very file that was opened.
  if (fstat(descriptor, &info) != 0)
    error = errno;
  else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
    error = ENODEV;
  else if (int status = fcntl(descriptor, F_GETFL); status < 0 || fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    close(descriptor);
    // close may change errno, so the saved error is set after it.
    errno = error;
    return -1;
  }
  return descriptor;
}

} // namespace Platform
