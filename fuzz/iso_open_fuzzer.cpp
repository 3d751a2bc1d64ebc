// Opens an image made of arbitrary bytes and reads every path in it: each
// file whole and in chunks, each directory's listing. Whatever the bytes, the
// open either fails with a reason or gives a tree that can be read.
#include <cstdint>
#include <cstdlib>

#include "common/iso/iso_image.h"
#include "fuzz/support/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Common::IsoImage image{Common::string(FuzzSupport::writeImage(data, size).c_str())};
  if (!image.valid()) {
    // A refused image always says why, unless the system refused the file.
    if (image.failure().empty())
      std::abort();
    return 0;
  }
  for (const auto& entry : image.pathMap) {
    Common::string path(entry.first.c_str(), entry.first.length());
    if (entry.second->isDirectory()) {
      image.listDirectories(path);
      image.listFiles(path);
      continue;
    }
    Common::string whole;
    bool read = image.readFile(path, whole);
    Common::string chunk;
    bool more = false;
    uint64_t chunked = 0;
    if (image.beginRead(path, chunk, more)) {
      chunked += chunk.length();
      while (more) {
        more = image.readNextChunk(chunk);
        chunked += chunk.length();
      }
      // Both ways of reading deliver the same number of bytes.
      if (read && chunked != whole.length())
        std::abort();
    }
  }
  return 0;
}
