/*
 * Opens an existing image file for sector writes through a RawVolume. openRawVolume resolves the
 * host path and checks the open descriptor, then hands it to an ImageFileVolume, which owns it and
 * closes it on destruction.
 */
#include "platform/raw_volume.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drive_table.h"
#include "platform/posix/retry_on_interrupt.h"

namespace Platform {

namespace {

class ImageFileVolume : public RawVolume {
public:
  // Division drops a partial last sector: 1000 bytes give an extent of 1 sector.
  ImageFileVolume(int descriptor, uint64_t bytes) : descriptor_(descriptor) { extent_.sectors = bytes / 512; }
  ~ImageFileVolume() override { ::close(descriptor_); }

  RawVolumeExtent extent() const override { return extent_; }

  bool write(uint64_t sector, const void* data, uint32_t bytes) override {
    const char* from = static_cast<const char*>(data);
    off_t at = static_cast<off_t>(sector * extent_.sectorSize);
    while (bytes > 0) {
      const ssize_t n = retryOnInterrupt(-1, ::pwrite, descriptor_, from, bytes, at);
      // pwrite may write less than asked, so the loop goes on from where it stopped; zero counts
      // as failure, since it would otherwise loop for ever.
      if (n <= 0)
        return false;
      from += n;
      at += n;
      bytes -= static_cast<uint32_t>(n);
    }
    return true;
  }

  bool flush() override { return ::fsync(descriptor_) == 0; }

private:
  int descriptor_;
  RawVolumeExtent extent_;
};

} // namespace

// Only a regular file: a device here is a key, which only the system's tool
// formats, after the key's write checks.
std::unique_ptr<RawVolume> openRawVolume(const std::string& path) {
  std::string host;
  if (!hostPath(path.c_str(), host))
    return nullptr;
  const int descriptor = retryOnInterrupt(-1, ::open, host.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0)
    return nullptr;
  struct stat info;
  const bool asked = fstat(descriptor, &info) == 0;
  if (!asked || !S_ISREG(info.st_mode)) {
    // Kept before close, which may overwrite errno; a successful fstat sets none, hence ENOTSUP.
    const int error = asked ? ENOTSUP : errno;
    ::close(descriptor);
    errno = error;
    return nullptr;
  }
  return std::make_unique<ImageFileVolume>(descriptor, static_cast<uint64_t>(info.st_size));
}

} // namespace Platform
