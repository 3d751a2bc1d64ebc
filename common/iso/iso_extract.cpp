// Taking files and trees out of an image onto disk: the image as the source
// of a copy request, under the copy engine's rules and result codes.
#include "common/iso/iso_image.h"

#include <cstdio>
#include <vector>

#include "common/base/printable_text.h"
#include "common/copy/copy_request.h"
#include "common/copy/filesystem.h"
#include "common/iso/iso_layout.h"
#include "common/iso/iso_reader.h"
#include "platform/file_system.h"

namespace Common {

using namespace Filesystem;

namespace {

// How much of a file is written between two updates of a watched count.
constexpr uint64_t ProgressStep = 8 << 20;

} // namespace

// The image's tree as a copy source. A handle on the image file the reader
// opened is taken on the first file extracted and kept for the rest of the
// request: the bytes come from the file whose tree was read, never from
// whatever its path names by now.
class IsoImage::ExtractionSource : public CopySource {
public:
  explicit ExtractionSource(IsoImage& image, CopyProgress* progress = nullptr)
      : image_(image), progress_(progress), file_(nullptr) {}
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
  list<string> directories(const string& directory) override { return entries(directory, Kind::Directories); }
  list<string> files(const string& directory) override { return entries(directory, Kind::Files); }
  list<string> leftOut(const string& directory) override { return entries(directory, Kind::LeftOut); }
  uint64_t fileSize(const string& path) override {
    const IsoDirectoryRecord* record = image_.find(path);
    return record ? record->dataLength : 0;
  }
  CopyResult copyFile(const string& source, const string& destination) override {
    if (progress_ && progress_->stop)
      return Stopped;
    return image_.extractFile(*this, source, destination);
  }
  // Every record may point at the same data, so a small image can ask for
  // more bytes than any key holds: when they do not fit, nothing is written
  // and the request fails as a write would. A volume that cannot be asked
  // is left to the writes.
  CopyResult planned(uint64_t files, uint64_t bytes, const string& destination) override {
    if (progress_) {
      progress_->totalFiles = files;
      progress_->totalBytes = bytes;
    }
    uint64_t available = 0;
    if (Platform::freeSpaceAt(destination.c_str(), available) && bytes > available)
      return DestinationOpenFailed;
    return Ok;
  }
  void reachedFolder(const string& path) override {
    if (image_.verbose)
      std::printf("Folder:\t%s\n", printableText(path).c_str());
  }
  void reachedLeftOut(const string& path) override {
    if (image_.verbose)
      std::printf("Skipped:\t%s (another entry has the same name)\n", printableText(path).c_str());
  }

  // Null when the system gives no handle on the image file. Its data is
  // checked against the size the reader opened the image with (a device's
  // own size for a drive), the size its tree was read against.
  Platform::File* file() {
    if (!file_)
      file_ = image_.reader_->file.openReader();
    return file_;
  }
  CopyProgress* progress() const { return progress_; }

private:
  enum class Kind { Directories, Files, LeftOut };

  // The names of a directory's entries of one kind, in image order. Where
  // several entries share a name (ignoring case, as the lookup and the key's
  // file system do), only the one the lookup finds is taken: writing each
  // would append one entry's bytes to another's file. A directory that
  // shares its name with a file gives way to it, as the lookup does.
  list<string> entries(const string& directory, Kind kind) {
    list<string> names;
    const IsoDirectoryRecord* record = image_.find(directory);
    if (!record || !record->isDirectory())
      return names;
    // The copy asks for a directory's lists one after the other: the
    // lookups are made once for them all.
    if (record != takenOf_) {
      taken_.clear();
      for (const IsoDirectoryRecord& child : record->children)
        taken_.push_back(image_.find(directory + child.entryName()) == &child);
      takenOf_ = record;
    }
    for (std::size_t i = 0; i < record->children.size(); ++i) {
      const IsoDirectoryRecord& child = record->children[i];
      if (kind == Kind::LeftOut ? !taken_[i] : taken_[i] && child.isDirectory() == (kind == Kind::Directories))
        names.push_back(child.entryName());
    }
    return names;
  }

  IsoImage& image_;
  CopyProgress* progress_;
  Platform::File* file_;
  // Whether the lookup finds each child of the directory asked last.
  const IsoDirectoryRecord* takenOf_ = nullptr;
  std::vector<bool> taken_;
};

uint64_t IsoImage::totalFileBytes(const string& directory) {
  ExtractionSource image(*this);
  return countTree(image, directory, false, WildcardPattern()).bytes;
}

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
  // A file of 4 GiB or more comes in several pieces, written in order.
  const std::vector<IsoExtent> pieces = record->extents();
  Platform::File* input = image.file();
  if (!input)
    return SourceOpenFailed;
  for (const IsoExtent& piece : pieces)
    if (!holds(piece))
      return SourceOpenFailed;
  // Appending keeps what a file of that name already holds.
  Platform::File* output = Platform::openFile(destination.c_str(), Platform::OpenMode::Append);
  if (!output)
    return DestinationOpenFailed;

  // A full key or a file too large for its file system would leave a short
  // file behind a success: every byte and the close must be taken.
  CopyProgress* progress = image.progress();
  CopyResult code = Ok;
  for (const IsoExtent& piece : pieces) {
    // With someone watching, a large piece goes in steps, so that the count
    // moves while it is written rather than jumping once at its end.
    const uint64_t step = progress ? ProgressStep : piece.length;
    uint64_t done = 0;
    do {
      const uint64_t part = piece.length - done < step ? piece.length - done : step;
      switch (Platform::copyRange(input, piece.extent * IsoLayout::SectorSize + done, part, output)) {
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
    } while (code == Ok && done < piece.length);
    if (code != Ok)
      break;
  }
  if (!Platform::closeFile(output) && code == Ok)
    code = DestinationOpenFailed;
  if (progress && code == Ok)
    progress->filesDone += 1;
  if (code == Ok && verbose)
    std::printf("File:\t%s\n", printableText(source).c_str());
  return code;
}

} // namespace Common
