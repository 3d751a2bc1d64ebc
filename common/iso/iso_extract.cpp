// Taking files and trees out of an image onto disk: the image as the source
// of a copy request, under the copy engine's rules and result codes.
#include "common/iso/iso_image.h"

#include <cstdio>

#include "common/copy/copy_request.h"
#include "common/copy/filesystem.h"
#include "common/iso/iso_layout.h"
#include "platform/file_system.h"

namespace Common {

using namespace Filesystem;

namespace {

// How much of a file is written between two updates of a watched count.
constexpr uint64_t ProgressStep = 8 << 20;

} // namespace

// The image's tree as a copy source. The image file is opened on the first
// file extracted and kept open for the rest of the request.
class IsoImage::ExtractionSource : public CopySource {
public:
  explicit ExtractionSource(IsoImage& image, CopyProgress* progress = nullptr)
      : image_(image), progress_(progress), file_(nullptr), size_(0) {}
  ~ExtractionSource() override {
    if (file_)
      Platform::closeFile(file_);
  }
  ExtractionSource(const ExtractionSource&) = delete;
  ExtractionSource& operator=(const ExtractionSource&) = delete;

  // A path that names nothing is neither, so a request for it ends as the
  // copy engine's does for a missing source.
  bool isDirectory(const string& path) override {
    const IsoDirectoryRecord* record = image_.find(path);
    return record && record->isDirectory();
  }
  bool isFile(const string& path) override { return image_.isFile(path); }
  char separator() const override { return '/'; }
  void prepareDirectory(string& path) override {
    if (path.empty() || (path[path.length() - 1] != '/' && path[path.length() - 1] != '\\'))
      path += "/";
    path = normalizePath(path);
  }
  void prepareFile(string& path) override { path = normalizePath(path); }
  list<string> directories(const string& directory) override { return image_.listDirectories(directory); }
  list<string> files(const string& directory) override { return image_.listFiles(directory); }
  uint64_t fileSize(const string& path) override {
    const IsoDirectoryRecord* record = image_.find(path);
    return record ? record->dataLength : 0;
  }
  CopyResult copyFile(const string& source, const string& destination) override {
    return image_.extractFile(*this, source, destination);
  }
  void planned(uint64_t files, uint64_t bytes) override {
    if (progress_) {
      progress_->totalFiles = files;
      progress_->totalBytes = bytes;
    }
  }
  void reachedFolder(const string& path) override {
    if (image_.verbose)
      std::printf("Folder:\t%s\n", path.c_str());
  }

  // Null when the image file cannot be opened.
  Platform::File* file() {
    if (!file_) {
      file_ = Platform::openFile(image_.path().c_str(), Platform::OpenMode::Read);
      int64_t length = file_ ? Platform::fileLength(file_) : -1;
      if (file_ && length < 0) {
        Platform::closeFile(file_);
        file_ = nullptr;
      }
      size_ = length < 0 ? 0 : static_cast<uint64_t>(length);
    }
    return file_;
  }
  uint64_t size() const { return size_; }
  CopyProgress* progress() const { return progress_; }

private:
  IsoImage& image_;
  CopyProgress* progress_;
  Platform::File* file_;
  uint64_t size_;
};

CopyResult IsoImage::extract(string source, string destination, CopyProgress* progress) {
  ExtractionSource image(*this, progress);
  return copyRequest(image, source, destination);
}

CopyResult IsoImage::extractTree(string source, string destination, bool wildcardOn, const WildcardPattern& pattern) {
  ExtractionSource image(*this);
  return copyTree(image, source, destination, wildcardOn, pattern);
}

CopyResult IsoImage::extractFile(string source, string destination) {
  ExtractionSource image(*this);
  return extractFile(image, source, destination);
}

CopyResult IsoImage::extractFile(ExtractionSource& image, string source, string destination) {
  source = normalizePath(source);
  collapseDoubledBackslashes(destination);
  const IsoDirectoryRecord* record = valid_ ? find(source) : nullptr;
  if (!record)
    return SourceOpenFailed;

  // The file's bytes go from the image file to the destination inside the
  // system, not through a mapped window and a string: staging them in
  // memory made extraction several times slower than a plain tree copy and
  // held up to a whole chunk of the file in memory.
  const uint64_t offset = record->extent * IsoLayout::SectorSize;
  const uint64_t length = record->dataLength;
  Platform::File* input = image.file();
  // Data said to lie past the end of the image is not there to read.
  if (!input || offset + length > image.size())
    return SourceOpenFailed;
  // Appending keeps what a file of that name already holds.
  Platform::File* output = Platform::openFile(destination.c_str(), Platform::OpenMode::Append);
  if (!output)
    return DestinationOpenFailed;

  // A full key or a file too large for its file system would leave a short
  // file behind a success: every byte and the close must be taken.
  // With someone watching, a large file goes in steps, so that the count
  // moves while it is written rather than jumping once at its end.
  CopyProgress* progress = image.progress();
  const uint64_t step = progress ? ProgressStep : length;
  CopyResult code = Ok;
  uint64_t done = 0;
  do {
    const uint64_t part = length - done < step ? length - done : step;
    switch (Platform::copyRange(input, offset + done, part, output)) {
    case Platform::RangeCopy::Done:
      break;
    case Platform::RangeCopy::ReadFailed:
      code = SourceOpenFailed;
      break;
    case Platform::RangeCopy::WriteFailed:
      code = DestinationOpenFailed;
      break;
    }
    done += part;
    if (progress && code == Ok)
      progress->bytesDone += part;
  } while (code == Ok && done < length);
  if (!Platform::closeFile(output) && code == Ok)
    code = DestinationOpenFailed;
  if (progress && code == Ok)
    progress->filesDone += 1;
  if (code == Ok && verbose)
    std::printf("File:\t%s\n", source.c_str());
  return code;
}

} // namespace Common
