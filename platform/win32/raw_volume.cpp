/*
 * Opens a target for raw sector writes, either a drive named by its root or an existing file
 * standing in as a volume image. openRawVolume picks the route from the shape of the path, and
 * both routes end in a WindowsVolume that owns the handle and the measured extent. A drive must be
 * locked and dismounted before it is measured and written; its lock is given back when the object
 * is destroyed. A null result means a step failed, and the thread's last error survives the
 * closing of the handle.
 */
#include "platform/raw_volume.h"

#include "platform/win32/literal_path.h"
#include "platform/win32/scoped_handle.h"

#include <utility>
#include <windows.h>
#include <winioctl.h>

namespace Platform {

namespace {

bool control(HANDLE device, DWORD code, void* out = nullptr, DWORD outBytes = 0) {
  DWORD returned = 0;
  return DeviceIoControl(device, code, nullptr, 0, out, outBytes, &returned, nullptr) != FALSE;
}

class WindowsVolume : public RawVolume {
public:
  WindowsVolume(ScopedHandle handle, const RawVolumeExtent& extent, bool locked)
      : handle_(std::move(handle)), extent_(extent), locked_(locked) {}
  // The body runs before handle_ is destroyed, so the handle is still open for the unlock.
  ~WindowsVolume() override {
    // The system mounts the volume anew, with its new file system, once it
    // is unlocked.
    if (locked_)
      control(handle_.get(), FSCTL_UNLOCK_VOLUME);
  }

  RawVolumeExtent extent() const override { return extent_; }

  bool write(uint64_t sector, const void* data, uint32_t bytes) override {
    LARGE_INTEGER at;
    // Sectors count from the start of the opened volume or file, so hiddenSectors is not added.
    // The product is 64-bit: sector 2048 at 512 bytes gives offset 1048576.
    at.QuadPart = static_cast<LONGLONG>(sector * extent_.sectorSize);
    DWORD written = 0;
    // A short write counts as failure even when WriteFile itself succeeds.
    return SetFilePointerEx(handle_.get(), at, nullptr, FILE_BEGIN) &&
           WriteFile(handle_.get(), data, bytes, &written, nullptr) && written == bytes;
  }

  bool flush() override { return FlushFileBuffers(handle_.get()) != FALSE; }

private:
  ScopedHandle handle_;
  RawVolumeExtent extent_;
  bool locked_;
};

// "E:\", "E:" or "E:/": the letter; NUL for anything else.
char driveRootLetter(const std::string& path) {
  // The size tests come first, so path[1] and path[2] are read only when they exist. "E:\dir" is
  // too long to match and is opened as a file.
  const bool shape = (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/'))) && path[1] == ':';
  const char letter = path.empty() ? '\0' : path[0];
  return shape && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) ? letter : '\0';
}

// The volume is locked and taken off the system for the time it is written:
// nothing else may read a half-made file system or write beside us.
std::unique_ptr<RawVolume> openDriveVolume(char letter) {
  const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter), L':', L'\0'};
  // Sharing is allowed here because other handles to the volume may be open; the lock below is
  // what gives exclusive use.
  ScopedHandle handle(CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr));
  if (!handle.valid())
    return nullptr;
  DISK_GEOMETRY geometry{};
  PARTITION_INFORMATION_EX partition{};
  // The order matters: locking fails while others have files open on the volume, so nothing is
  // dismounted under them. If a later step fails, closing the handle also drops the lock. A zero
  // sector size is refused because it divides below.
  if (!control(handle.get(), FSCTL_LOCK_VOLUME) || !control(handle.get(), FSCTL_DISMOUNT_VOLUME) ||
      !control(handle.get(), IOCTL_DISK_GET_DRIVE_GEOMETRY, &geometry, sizeof geometry) ||
      geometry.BytesPerSector == 0 ||
      !control(handle.get(), IOCTL_DISK_GET_PARTITION_INFO_EX, &partition, sizeof partition))
    return nullptr;
  RawVolumeExtent extent;
  extent.sectorSize = geometry.BytesPerSector;
  extent.sectors = static_cast<uint64_t>(partition.PartitionLength.QuadPart) / extent.sectorSize;
  // A partition starting at byte 1048576 with 512-byte sectors has 2048 sectors before it.
  extent.hiddenSectors = static_cast<uint64_t>(partition.StartingOffset.QuadPart) / extent.sectorSize;
  return std::make_unique<WindowsVolume>(std::move(handle), extent, true);
}

} // namespace

std::unique_ptr<RawVolume> openRawVolume(const std::string& path) {
  if (const char letter = driveRootLetter(path))
    return openDriveVolume(letter);
  // Share mode 0 keeps others from opening the file meanwhile, and OPEN_EXISTING means a missing
  // image is an error, not a new file.
  ScopedHandle handle(CreateFileW(widePath(path.c_str()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!handle.valid() || !GetFileSizeEx(handle.get(), &size))
    return nullptr;
  RawVolumeExtent extent;
  // sectorSize keeps the default from RawVolumeExtent; a tail shorter than one sector is not
  // counted.
  extent.sectors = static_cast<uint64_t>(size.QuadPart) / extent.sectorSize;
  return std::make_unique<WindowsVolume>(std::move(handle), extent, false);
}

} // namespace Platform
