#pragma once
#include <cstdio>

#include "common/base/output_stream.h"

namespace Common {

// An output stream into a file, emptied first or appended to.
class OutputStreamToFile : public OutputStream {
public:
  OutputStreamToFile(const char* path, const bool& append);
  ~OutputStreamToFile() override;
  OutputStreamToFile(const OutputStreamToFile&) = delete;
  OutputStreamToFile& operator=(const OutputStreamToFile&) = delete;

  bool isOpen() const override;
  // Writes the bytes as one block and flushes; true only when all of them
  // were handed to the system (false when not open, or the disk is full).
  bool write(const void* bytes, const uint64_t& length) override;

private:
  std::FILE* file_;
};

} // namespace Common
