#include "common/copy/copy_thread.h"

#include <memory>
#include <utility>

#include "common/base/scoped_mutex_lock.h"
#include "common/copy/copy_request.h"
#include "common/copy/filesystem.h"
#include "platform/file_system.h"

namespace Common::Filesystem {

namespace {

using Lock = Synchronization::ScopedMutexLock<Synchronization::RecursiveProcessMutex>;

constexpr uint64_t largestBlock = 0x100000;

} // namespace

class CopyThread::DiskSource : public CopySource {
public:
  explicit DiskSource(CopyThread& job) : job_(job) {}

  bool isDirectory(const string& path) override { return Filesystem::isDirectory(path); }
  bool isFile(const string& path) override { return Filesystem::isFile(path); }
  char separator() const override { return '\\'; }
  void prepareDirectory(string& path) override { prepareDirectoryPath(path); }
  // A single file keeps the form it was given in; copyFile collapses it.
  void prepareFile(string&) override {}
  list<string> directories(const string& directory) override { return listDirectories(directory); }
  list<string> files(const string& directory) override { return listFiles(directory); }
  uint64_t fileSize(const string& path) override { return Filesystem::fileSize(path); }
  CopyResult copyFile(const string& source, const string& destination) override {
    const CopyResult code = job_.copyFile(source, destination);
    if (code == Ok && job_.copied_)
      job_.copied_(source, destination);
    return code;
  }
  CopyResult planned(uint64_t files, uint64_t bytes, const string&) override {
    job_.progress_.totalFiles = files;
    job_.progress_.totalBytes = bytes;
    return Ok;
  }

private:
  CopyThread& job_;
};

CopyThread::CopyThread(const string& source, const string& destination, CopiedFile copied)
    : source_(source), destination_(destination), running_(true), copied_(std::move(copied)) {
  Lock lock(mutex_);
  result_ = Ok;
  currentFile_ = "";
}

CopyThread::~CopyThread() = default;

unsigned char CopyThread::run() {
  running_ = true;
  DiskSource disk(*this);
  result_ = copyRequest(disk, source_, destination_);
  running_ = false;
  return result_;
}

CopyStatus CopyThread::status() {
  Lock lock(mutex_);
  // A deep copy: the text's shared count must not be touched from two threads.
  return CopyStatus{result_,
                    progress_.totalFiles,
                    progress_.filesDone,
                    progress_.totalBytes,
                    progress_.bytesDone,
                    string(currentFile_.c_str(), currentFile_.length())};
}

CopyResult CopyThread::copyFile(string source, string destination) {
  collapseDoubledBackslashes(source);
  collapseDoubledBackslashes(destination);
  {
    Lock lock(mutex_);
    currentFile_ = lastComponent(destination);
  }

  Platform::File* input = Platform::openFile(source.c_str(), Platform::OpenMode::Read);
  if (!input)
    return SourceOpenFailed;
  Platform::File* output = Platform::openFile(destination.c_str(), Platform::OpenMode::Truncate);
  if (!output) {
    Platform::closeFile(input);
    return DestinationOpenFailed;
  }
  progress_.filesDone += 1;

  // A small file is read with a buffer of exactly its size; one whose size
  // cannot be told is read in the largest blocks until it ends.
  const int64_t size = Platform::fileLength(input);
  const uint64_t blockSize = size >= 0 && static_cast<uint64_t>(size) < largestBlock ? size : largestBlock;
  std::unique_ptr<char[]> block(new char[blockSize ? blockSize : 1]);

  CopyResult code = Ok;
  for (;;) {
    int64_t count = Platform::readFile(input, block.get(), blockSize);
    if (count < 0) {
      // A source that fails partway must not leave a short copy that looks whole.
      code = SourceOpenFailed;
      break;
    }
    if (count == 0)
      break;
    progress_.bytesDone += static_cast<uint64_t>(count);
    // A full key or a file too large for its file system: the copy would be
    // short, so the request fails rather than report a truncated file as done.
    if (!Platform::writeFile(output, block.get(), static_cast<uint64_t>(count))) {
      code = DestinationOpenFailed;
      break;
    }
  }
  block.reset();
  if (!Platform::closeFile(output) && code == Ok)
    code = DestinationOpenFailed;
  Platform::closeFile(input);
  return code;
}

CopyResult copy(const string& source, const string& destination, const CopiedFile& copied) {
  CopyThread job(source, destination, copied);
  job.run();
  return static_cast<CopyResult>(job.status().result);
}

} // namespace Common::Filesystem
