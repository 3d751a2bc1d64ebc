#pragma once
#include <cstdint>

#include "common/base/global_static_allocator.h"

namespace Common {

// A sink of bytes.
class OutputStream : public virtual GlobalStaticAllocator {
public:
  virtual ~OutputStream() = default;
  virtual bool isOpen() const = 0;
  // True only when every byte reached the sink.
  virtual bool write(const void* bytes, const uint64_t& length) = 0;
};

} // namespace Common
