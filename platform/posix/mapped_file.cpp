#include "platform/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drive_table.h"
#include "platform/posix/block_device.h"
#include "platform/posix/file_handle.h"
#include "platform/posix/open_without_blocking.h"
#include "platform/posix/retry_on_interrupt.h"

namespace Platform {

// POSIX has no mapping object: the open file descriptor serves for every view.
MappedFile::MappedFile() : file_(-1), mapping_(0), size_(0) {}

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const char* path) {
  close();
  std::string host;
  if (!hostPath(path, host))
    return false;
  int fd = openWithoutBlocking(host.c_str(), O_RDONLY);
  if (fd < 0)
    return false;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  uint64_t size = static_cast<uint64_t>(info.st_size);
  if (S_ISBLK(info.st_mode)) {
    // A CD/DVD drive or other block device reports no size through stat.
    if (!blockDeviceSize(fd, size)) {
      int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
  } else if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  file_ = fd;
  size_ = size;
  return true;
}

void MappedFile::close() {
  if (file_ >= 0)
    ::close(static_cast<int>(file_));
  file_ = -1;
  size_ = 0;
}

bool MappedFile::isOpen() const { return file_ >= 0; }

File* MappedFile::openReader() const {
  if (file_ < 0) {
    errno = EBADF;
    return nullptr;
  }
  // A duplicate shares the open file; copyRange reads it at explicit
  // offsets, so the shared position is never relied on.
  const int descriptor = fcntl(static_cast<int>(file_), F_DUPFD_CLOEXEC, 0);
  return descriptor < 0 ? nullptr : fileOnDescriptor(descriptor);
}

const unsigned char* MappedFile::mapView(uint64_t offset, uint64_t length) {
  // A view past the end would fault on first touch here but be refused by
  // Windows; refuse it on every system.
  if (file_ < 0 || length == 0 || offset > size_ || length > size_ - offset) {
    errno = EINVAL;
    return nullptr;
  }
  void* view = mmap(nullptr, length, PROT_READ, MAP_SHARED, static_cast<int>(file_), static_cast<off_t>(offset));
  return view == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(view);
}

void MappedFile::unmapView(const unsigned char* view, uint64_t length) {
  if (view)
    munmap(const_cast<unsigned char*>(view), length);
}

int64_t MappedFile::read(uint64_t offset, void* buffer, uint64_t length) {
  if (file_ < 0) {
    errno = EBADF;
    return -1;
  }
  char* bytes = static_cast<char*>(buffer);
  uint64_t done = 0;
  while (done < length) {
    ssize_t n =
        retryOnInterrupt(-1, ::pread, static_cast<int>(file_), bytes + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0)
      return -1;
    if (n == 0)
      break;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

} // namespace Platform
