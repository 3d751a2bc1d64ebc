#pragma once
// A copy request: one file, a directory's contents, or the entries of a
// directory that match a wildcard, copied to a destination with one result.

#include <atomic>
#include <cstdint>
#include <functional>

#include "common/base/recursive_process_mutex.h"
#include "common/base/string.h"
#include "common/base/threadable.h"
#include "common/copy/copy_progress.h"
#include "common/copy/copy_result.h"

namespace Common::Filesystem {

// A snapshot of a job's progress.
struct CopyStatus {
  uint8_t result;
  uint64_t totalFiles;
  uint64_t filesDone;
  uint64_t totalBytes;
  uint64_t bytesDone;
  string currentFile;
};

// Told of each file a job copied whole, with the paths it read and wrote,
// on the job's thread.
using CopiedFile = std::function<void(const string& source, const string& destination)>;

class CopyThread : public Synchronization::Threadable {
public:
  CopyThread(const string& source, const string& destination, CopiedFile copied = nullptr);
  ~CopyThread() override;

  // Runs the whole request on the calling thread and returns its CopyResult.
  unsigned char run() override;
  // May be called from another thread while run() is going.
  CopyStatus status();
  bool running() const { return running_.load(std::memory_order_relaxed); }

private:
  // The file system as the request's source; it moves the bytes and keeps
  // the job's counters.
  class DiskSource;
  CopyResult copyFile(string source, string destination);

  Synchronization::RecursiveProcessMutex mutex_;
  string source_;
  string destination_;
  // Written only by the running thread and read by status(); atomic words so
  // that a reader on another thread sees whole values.
  std::atomic<bool> running_;
  std::atomic<uint8_t> result_;
  CopyProgress progress_;
  string currentFile_; // replaced and read under mutex_
  CopiedFile copied_;
};

// Constructs the job, runs it here, and returns its result.
CopyResult copy(const string& source, const string& destination, const CopiedFile& copied = nullptr);

} // namespace Common::Filesystem
