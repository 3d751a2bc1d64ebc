/*
 * Loads whole files into a string in two ways: through a pooled stream with no size limit, or
 * through a platform file handle with a limit checked first. Both close what they opened before
 * returning.
 */
#include "common/base/read_file.h"

#include <vector>

#include "common/base/input_stream_from_file.h"
#include "platform/file_system.h"

namespace Common {
namespace Filesystem {

bool readFile(const string& path, string& out) {
  InputStreamFromFile* stream = new InputStreamFromFile(path.c_str());
  // The stream pool gives null when it is full.
  if (!stream)
    return false;
  bool opened = stream->isOpen();
  if (opened) {
    stream->readOperation = &InputStreamFromFile::readAllOperation;
    stream->readOperation(*stream, out);
  }
  delete stream;
  return opened;
}

BoundedRead readFileUpTo(const string& path, uint64_t maxBytes, string& out) {
  Platform::File* file = Platform::openFile(path.c_str(), Platform::OpenMode::Read);
  if (!file)
    return BoundedRead::NotOpened;
  int64_t length = Platform::fileLength(file);
  if (length < 0 || static_cast<uint64_t>(length) > maxBytes) {
    Platform::closeFile(file);
    return length < 0 ? BoundedRead::ReadFailed : BoundedRead::TooLarge;
  }
  const uint64_t size = static_cast<uint64_t>(length);
  std::vector<char> bytes(size);
  uint64_t done = 0;
  // One read may return less than asked, so reading goes on from where it stopped; zero or a
  // negative result ends the loop early.
  while (done < size) {
    int64_t n = Platform::readFile(file, bytes.data() + done, size - done);
    if (n <= 0)
      break;
    done += static_cast<uint64_t>(n);
  }
  Platform::closeFile(file);
  if (done < size)
    return BoundedRead::ReadFailed;
  // Reached only with all bytes present, which keeps the output untouched on failure.
  out.assign(bytes.data(), size);
  return BoundedRead::Done;
}

} // namespace Filesystem
} // namespace Common
