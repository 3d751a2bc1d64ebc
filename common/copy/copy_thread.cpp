#include "common/copy/copy_thread.h"

#include <memory>

#include "common/copy/filesystem.h"
#include "common/base/scoped_mutex_lock.h"
#include "platform/file_system.h"

namespace Common::Filesystem {

namespace {

using Lock = Synchronization::ScopedMutexLock<Synchronization::RecursiveProcessMutex>;

constexpr uint64_t largestBlock = 0x100000;

void prepareDirectoryPath(string& path) {
  ensureTrailingBackslash(path);
  collapseDoubledBackslashes(path);
}

} // namespace

CopyThread::CopyThread(const string& source, const string& destination)
    : source_(source), destination_(destination), running_(true) {
  Lock lock(mutex_);
  result_ = Ok;
  totalFiles_ = 0;
  filesDone_ = 0;
  totalBytes_ = 0;
  bytesDone_ = 0;
  currentFile_ = "";
}

CopyThread::~CopyThread() = default;

unsigned char CopyThread::run() {
  running_ = true;
  result_ = copyRequest();
  running_ = false;
  return result_;
}

CopyStatus CopyThread::status() {
  Lock lock(mutex_);
  // A deep copy: the text's shared count must not be touched from two threads.
  return CopyStatus{result_,     totalFiles_, filesDone_,
                    totalBytes_, bytesDone_,  string(currentFile_.c_str(), currentFile_.length())};
}

CopyResult CopyThread::copyRequest() {
  string source = source_;
  string destination = destination_;
  WildcardPattern pattern;
  WildcardPattern destinationPattern;
  const bool sourceIsDirectory = isDirectory(source);
  const bool sourceIsFile = isFile(source);
  const bool sourceHasWildcard = parseWildcard(source, pattern);
  const bool destinationIsDirectory = isDirectory(destination);
  const bool destinationIsFile = isFile(destination);

  if (parseWildcard(destination, destinationPattern))
    return WildcardInDestination;

  if (sourceHasWildcard) {
    if (!destinationIsDirectory)
      return WildcardNeedsDirectory;
    source = source.substr(0, source.rfind("\\") + 1);
    prepareDirectoryPath(source);
    prepareDirectoryPath(destination);
    countTree(source, true, pattern);
    return copyTree(source, destination, true, pattern);
  }

  const WildcardPattern none;
  if (sourceIsDirectory) {
    if (destinationIsDirectory) {
      countTree(source, false, none);
      return copyTree(source, destination, false, none);
    }
    if (destinationIsFile)
      return DestinationIsFile;
    prepareDirectoryPath(source);
    prepareDirectoryPath(destination);
    countTree(source, false, none);
    if (!createDirectories(destination))
      return DirectoryCreateFailed;
    return copyTree(source, destination, false, none);
  }

  if (!sourceIsFile)
    return SourceMissing;

  if (destinationIsDirectory) {
    ensureTrailingBackslash(destination);
    destination += lastComponent(source);
  }
  totalFiles_ = 1;
  totalBytes_ = fileSize(source);
  return copyFile(source, destination);
}

CopyResult CopyThread::copyTree(string source, string destination, bool wildcardOn, const WildcardPattern& pattern) {
  prepareDirectoryPath(source);
  prepareDirectoryPath(destination);
  const WildcardPattern none;
  CopyResult code = Ok;
  // Subdirectories go before the files of the same directory; the first
  // failure stops everything after it, and what was copied stays.
  for (const string& name : listDirectories(source)) {
    if ((wildcardOn && !matches(name, pattern)) || code != Ok)
      continue;
    if (!createDirectories(destination + name))
      code = DirectoryCreateFailed;
    else
      code = copyTree(source + name, destination + name, false, none);
  }
  for (const string& name : listFiles(source)) {
    if ((wildcardOn && !matches(name, pattern)) || code != Ok)
      continue;
    code = copyFile(source + name, destination + name);
  }
  return code;
}

void CopyThread::countTree(string source, bool wildcardOn, const WildcardPattern& pattern) {
  prepareDirectoryPath(source);
  const WildcardPattern none;
  for (const string& name : listDirectories(source))
    if (!wildcardOn || matches(name, pattern))
      countTree(source + name, false, none);
  for (const string& name : listFiles(source)) {
    if (wildcardOn && !matches(name, pattern))
      continue;
    totalFiles_ += 1;
    totalBytes_ += fileSize(source + name);
  }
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
  filesDone_ += 1;

  // A small file is read with a buffer of exactly its size.
  const uint64_t size = Platform::fileLength(input);
  const uint64_t blockSize = size < largestBlock ? size : largestBlock;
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
    bytesDone_ += static_cast<uint64_t>(count);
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

CopyResult copy(const string& source, const string& destination) {
  CopyThread job(source, destination);
  job.run();
  return static_cast<CopyResult>(job.status().result);
}

} // namespace Common::Filesystem
