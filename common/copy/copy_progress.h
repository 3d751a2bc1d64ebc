#pragma once
// The counters of a running copy or extraction: what it plans to write and
// what it has written. The copying thread writes them; any other thread may
// read them while it runs, each value whole, without a lock. Any thread may
// also ask the copy to stop: it then ends before its next file, so that no
// file is left half written.

#include <atomic>
#include <cstdint>

namespace Common::Filesystem {

struct CopyProgress {
  std::atomic<uint64_t> totalFiles{0};
  std::atomic<uint64_t> filesDone{0};
  std::atomic<uint64_t> totalBytes{0};
  std::atomic<uint64_t> bytesDone{0};
  std::atomic<bool> stop{false};
};

} // namespace Common::Filesystem
