#include "platform/uncached_file.h"

#include <windows.h>

#include <utility>

#include "platform/win32/literal_path.h"
#include "platform/win32/scoped_handle.h"

namespace Platform {

namespace {

// Unbuffered reads must start at and span whole sectors, into memory aligned
// to them; a page is a multiple of every sector size in use.
constexpr DWORD Alignment = 4096;
constexpr DWORD BufferSize = 1 << 20;

} // namespace

struct UncachedFile::State {
  ScopedHandle handle;
  void* buffer;
};

UncachedFile::UncachedFile() = default;
UncachedFile::~UncachedFile() { close(); }

bool UncachedFile::open(const std::string& path) {
  close();
  // Without buffering the read bypasses the cache; the file system writes
  // any cached changes of the file out before it reads around them.
  ScopedHandle handle(CreateFileW(widePath(path.c_str()).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid())
    return false;
  void* buffer = VirtualAlloc(nullptr, BufferSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!buffer)
    return false;
  state_ = std::make_unique<State>(State{std::move(handle), buffer});
  return true;
}

int64_t UncachedFile::read(std::string& out, std::size_t size) {
  if (!state_) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  // Whole sectors are asked for; the last read of a file returns fewer.
  DWORD ask = size > BufferSize ? BufferSize : static_cast<DWORD>(size);
  ask = (ask + Alignment - 1) / Alignment * Alignment;
  if (ask > BufferSize)
    ask = BufferSize;
  DWORD got = 0;
  if (!ReadFile(state_->handle.get(), state_->buffer, ask, &got, nullptr))
    return -1;
  out.append(static_cast<const char*>(state_->buffer), got);
  return got;
}

void UncachedFile::close() {
  if (!state_)
    return;
  VirtualFree(state_->buffer, 0, MEM_RELEASE);
  state_.reset();
}

} // namespace Platform
