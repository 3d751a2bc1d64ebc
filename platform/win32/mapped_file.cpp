/*
 * Holds a read-only file and its mapping open together and serves the contents as mapped views,
 * positioned reads or a separate stream. open fills the members only after its calls have
 * succeeded, and close returns them to their empty values, so a failed open leaves the object
 * closed. The share mode keeps writers out while the file is held, which keeps size_ true for the
 * range checks in mapView.
 */
#include "platform/mapped_file.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/literal_path.h"

#include <fcntl.h>
#include <utility>
#include <windows.h>

namespace Platform {

namespace {

HANDLE fileHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

} // namespace

// The two empty values differ because CreateFileW reports failure with INVALID_HANDLE_VALUE and
// CreateFileMappingW with null.
MappedFile::MappedFile() : file_(reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE)), mapping_(0), size_(0) {}

MappedFile::~MappedFile() { close(); }

bool MappedFile::open(const char* path) {
  close();
  ScopedHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return false;
  // The zero sizes map the whole file. An empty file cannot be mapped, so open returns false for
  // one.
  ScopedHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  LARGE_INTEGER size;
  if (!mapping.valid() || !GetFileSizeEx(file.get(), &size))
    return false;
  file_ = reinterpret_cast<intptr_t>(file.release());
  mapping_ = reinterpret_cast<intptr_t>(mapping.release());
  size_ = static_cast<uint64_t>(size.QuadPart);
  return true;
}

void MappedFile::close() {
  if (mapping_)
    CloseHandle(fileHandle(mapping_));
  if (fileHandle(file_) != INVALID_HANDLE_VALUE)
    CloseHandle(fileHandle(file_));
  mapping_ = 0;
  file_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  size_ = 0;
}

bool MappedFile::isOpen() const { return mapping_ != 0; }

File* MappedFile::openReader() const {
  if (!isOpen()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Opened anew from this handle, not from the path, and with a file
  // position of its own: a duplicated handle would share this one's, which
  // the runtime's stream reads move.
  ScopedHandle reader(ReOpenFile(fileHandle(file_), GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN));
  if (!reader.valid())
    return nullptr;
  return fileOnHandle(std::move(reader), _O_RDONLY, "rb");
}

// The offset must be a multiple of the system's allocation granularity, or the mapping call fails.
// The range test subtracts so that it cannot overflow: with a size of 100, offset 90 and length 20
// are refused because 20 is more than 10. A view outlives close and stays until unmapView.
const unsigned char* MappedFile::mapView(uint64_t offset, uint64_t length) {
  // Views stop at the end of the file on every system.
  if (!mapping_ || length == 0 || offset > size_ || length > size_ - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* view = MapViewOfFile(fileHandle(mapping_), FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                             static_cast<DWORD>(offset & 0xFFFFFFFFu), static_cast<SIZE_T>(length));
  return static_cast<const unsigned char*>(view);
}

void MappedFile::unmapView(const unsigned char* view, uint64_t) {
  if (view)
    UnmapViewOfFile(view);
}

int64_t MappedFile::read(uint64_t offset, void* buffer, uint64_t length) {
  if (fileHandle(file_) == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  char* bytes = static_cast<char*>(buffer);
  uint64_t done = 0;
  while (done < length) {
    // The offset goes with each read, so no file position is shared.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>((offset + done) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const uint64_t rest = length - done;
    // ReadFile takes a 32-bit count, so long reads go in steps of at most 1 GiB.
    const DWORD step = rest < 0x40000000u ? static_cast<DWORD>(rest) : 0x40000000u;
    DWORD n = 0;
    // Reading past the end is no failure here: the bytes gathered so far are returned, which may
    // be 0.
    if (!ReadFile(fileHandle(file_), bytes + done, step, &n, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF)
        break;
      return -1;
    }
    if (n == 0)
      break;
    done += n;
  }
  return static_cast<int64_t>(done);
}

} // namespace Platform
