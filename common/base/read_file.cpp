#include "common/base/read_file.h"

#include "common/base/input_stream_from_file.h"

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

} // namespace Filesystem
} // namespace Common
