/*
 * Asks the kernel for the size in bytes through an ioctl on an already open descriptor, and leaves
 * `size` untouched where that call does not exist.
 */
#include "platform/posix/block_device.h"

#include <cerrno>
#include <cstddef>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace Platform {

bool blockDeviceSize(int descriptor, uint64_t& size) {
#ifdef __linux__
  return ioctl(descriptor, BLKGETSIZE64, &size) == 0;
#else
  (void)descriptor;
  (void)size;
  errno = ENOTSUP;
  return false;
#endif
}

} // namespace Platform
