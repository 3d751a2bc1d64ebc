#pragma once
// A file read back as the device holds it rather than as the system's cache
// remembers it: what was written is flushed first, and the cached copy is
// dropped or bypassed, so that a comparison sees what is really stored.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

class UncachedFile {
public:
  UncachedFile();
  ~UncachedFile();
  UncachedFile(const UncachedFile&) = delete;
  UncachedFile& operator=(const UncachedFile&) = delete;

  // A program path ("F:/img1/a.bin"). False, with the system's error set,
  // when the file cannot be opened.
  bool open(const std::string& path);
  // Appends up to `size` bytes at the current position to `out`; the count
  // read, 0 at the end, -1 on a failure (the system's error set).
  // `size` is rounded up to whole sectors where the system reads only those.
  int64_t read(std::string& out, std::size_t size);
  void close();

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace Platform
