#pragma once
#include "common/base/global_static_allocator.h"
#include "common/base/string.h"

namespace Common {

// A source of bytes read as characters, lines or all at once.
class InputStream : public virtual GlobalStaticAllocator {
public:
  virtual ~InputStream() = default;
  virtual bool isOpen() const = 0;
  virtual bool atEnd() const = 0;
  virtual void readChar(string& out) = 0;
  virtual void readLine(string& out) = 0;
  virtual void readAll(string& out) = 0;
};

} // namespace Common
