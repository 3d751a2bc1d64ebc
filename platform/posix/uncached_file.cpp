#include "platform/uncached_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/drive_table.h"
#include "platform/posix/retry_on_interrupt.h"

namespace Platform {

struct UncachedFile::State {
  int descriptor;
  off_t position;
};

UncachedFile::UncachedFile() = default;
UncachedFile::~UncachedFile() { close(); }

bool UncachedFile::open(const std::string& path) {
  close();
  std::string host;
  if (!hostPath(path.c_str(), host))
    return false;
  const int descriptor = retryOnInterrupt(-1, ::open, host.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  // Written pages still waiting in the cache go to the device first; only
  // clean pages can be dropped, and the read that follows then has to come
  // from the device. O_DIRECT would do the same but is refused by some file
  // systems (tmpfs, FUSE mounts) and needs aligned buffers.
  if (::fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return false;
  }
  ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  state_ = std::make_unique<State>(State{descriptor, 0});
  return true;
}

int64_t UncachedFile::read(std::string& out, std::size_t size) {
  if (!state_) {
    errno = EBADF;
    return -1;
  }
  const std::size_t before = out.size();
  out.resize(before + size);
  const ssize_t got = retryOnInterrupt(-1, ::pread, state_->descriptor, &out[before], size, state_->position);
  out.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got > 0) {
    // What was read is not kept either: a large key would otherwise push
    // everything else out of the cache.
    ::posix_fadvise(state_->descriptor, state_->position, got, POSIX_FADV_DONTNEED);
    state_->position += got;
  }
  return got;
}

void UncachedFile::close() {
  if (!state_)
    return;
  ::close(state_->descriptor);
  state_.reset();
}

} // namespace Platform
