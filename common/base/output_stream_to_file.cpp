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

void OutputStreamToFile::write(const void* bytes, const uint64_t& length) {
  if (!file_)
    return;
  std::fwrite(bytes, 1, length, file_);
  std::fflush(file_);
}

} // namespace Common
