#include "common/iso/memory_file.h"

#include <memory>

#include "platform/mapped_file.h"
#include "platform/system_error.h"

namespace Common {

namespace {
constexpr uint64_t HeaderBlocks = MemoryFile::HeaderCopySize / MemoryFile::HeaderBlockSize;
static_assert(HeaderBlocks * MemoryFile::HeaderBlockSize == MemoryFile::HeaderCopySize);
} // namespace

struct MemoryFile::Shared {
  int64_t count = 1;
  // The header copy's blocks, each null until first read.
  std::unique_ptr<unsigned char[]> header[HeaderBlocks];
  const unsigned char* window = nullptr;
  // Where the mapped window lies, so that a copy whose own bounds describe
  // an older window (moved since by another copy) does not read through it.
  uint64_t windowBase = 0;
  uint64_t windowLength = 0;
  uint64_t size = 0;
  Platform::MappedFile file;
};

MemoryFile::MemoryFile() : viewBase(0), viewSize(0), shared_(nullptr) {}

MemoryFile::MemoryFile(const string& path) : viewBase(0), viewSize(0), shared_(nullptr) {
  Shared* shared = new Shared;
  if (!shared->file.open(path.c_str())) {
    delete shared;
    return;
  }
  uint64_t size = shared->file.size();
  if (size <= HeaderCopySize) {
    delete shared;
    // The file opened fine: what is wrong is its content, not the system.
    Platform::setLastSystemError(0);
    return;
  }
  uint64_t length = size < WindowSize ? size : WindowSize;
  const unsigned char* window = shared->file.mapView(0, length);
  if (!window) {
    delete shared;
    return;
  }
  shared->window = window;
  shared->windowLength = length;
  shared->size = size;
  shared_ = shared;
  viewSize = length;
}

MemoryFile::MemoryFile(const MemoryFile& other) : viewBase(0), viewSize(0), shared_(other.shared_) {
  if (shared_)
    ++shared_->count;
}

MemoryFile& MemoryFile::operator=(const MemoryFile& other) {
  if (this == &other)
    return *this;
  if (other.shared_)
    ++other.shared_->count;
  release();
  shared_ = other.shared_;
  viewBase = 0;
  viewSize = 0;
  return *this;
}

MemoryFile::~MemoryFile() { release(); }

void MemoryFile::release() {
  if (shared_ && --shared_->count == 0) {
    shared_->file.unmapView(shared_->window, shared_->windowLength);
    shared_->file.close();
    delete shared_;
  }
  shared_ = nullptr;
}

uint64_t MemoryFile::fileSize() const { return shared_ ? shared_->size : 0; }

const unsigned char* MemoryFile::byteAt(uint64_t offset) const {
  std::unique_ptr<unsigned char[]>& block = shared_->header[offset / HeaderBlockSize];
  const uint64_t start = offset - offset % HeaderBlockSize;
  if (!block) {
    // Not zeroed first: the read fills it whole or it is given up, and
    // asked for again by the next read that reaches it.
    std::unique_ptr<unsigned char[]> read(new unsigned char[HeaderBlockSize]);
    if (shared_->file.read(start, read.get(), HeaderBlockSize) != static_cast<int64_t>(HeaderBlockSize))
      return nullptr;
    block = std::move(read);
  }
  return block.get() + (offset - start);
}

uint64_t MemoryFile::mapWindow(uint64_t offset, uint64_t length) {
  if (!shared_)
    return 0;
  bool mine = shared_->window && shared_->windowBase == viewBase && shared_->windowLength == viewSize;
  if (mine && offset >= viewBase && offset + length - viewBase < viewSize)
    return viewBase;
  // No window can hold bytes at or past the end; callers check the size.
  if (offset >= shared_->size)
    return viewBase;
  shared_->file.unmapView(shared_->window, shared_->windowLength);
  viewBase = offset - offset % WindowAlignment;
  uint64_t rest = shared_->size - viewBase;
  viewSize = rest < WindowSize ? rest : WindowSize;
  shared_->window = shared_->file.mapView(viewBase, viewSize);
  if (!shared_->window)
    viewSize = 0;
  shared_->windowBase = viewBase;
  shared_->windowLength = viewSize;
  return viewBase;
}

const unsigned char* MemoryFile::viewPointer() const { return shared_ ? shared_->window : nullptr; }

bool MemoryFile::read(uint64_t offset, void* out, uint64_t length) const {
  return shared_ && shared_->file.read(offset, out, length) == static_cast<int64_t>(length);
}

Platform::File* MemoryFile::openReader() const { return shared_ ? shared_->file.openReader() : nullptr; }

} // namespace Common
