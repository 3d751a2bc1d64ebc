#include "common/base/output_stream_to_file.h"

#include "platform/stdio_file.h"

namespace Common {

OutputStreamToFile::OutputStreamToFile(const char* path, const bool& append)
    : file_(Platform::openStdioFile(path, append ? "ab" : "wb")) {}

OutputStreamToFile::~OutputStreamToFile() {
  if (file_)
    std::fclose(file_);
}

bool OutputStreamToFile::isOpen() const { return file_ != nullptr; }

bool OutputStreamToFile::write(const void* bytes, const uint64_t& length) {
  if (!file_)
    return false;
  bool whole = std::fwrite(bytes, 1, length, file_) == length;
  // A full disk often shows only when the buffer goes out.
  return std::fflush(file_) == 0 && whole;
}

} // namespace Common
