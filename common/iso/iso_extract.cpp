// Taking files and trees out of an image onto disk: the image counterpart of
// the copy engine, with the same request rules and result codes.
#include "common/iso/iso_image.h"

#include <cstdio>

#include "common/copy/copy_result.h"
#include "common/copy/filesystem.h"
#include "common/copy/wildcard_pattern.h"
#include "platform/file_system.h"

namespace Common {

using namespace Filesystem;

namespace {

constexpr uint64_t sectorSize = 2048;

// Forward slashes, no doubled ones, no leading one: the form of the listing.
string normalizedImagePath(string path) {
  path.replaceAll("\\", "/");
  path.replaceAll("//", "/");
  if (!path.empty() && path[0] == '/')
    path = path.substr(1);
  return path;
}

void ensureTrailingSlash(string& path) {
  if (path.empty() || (path[path.length() - 1] != '/' && path[path.length() - 1] != '\\'))
    path += "/";
}

void prepareDestinationDirectory(string& path) {
  ensureTrailingBackslash(path);
  collapseDoubledBackslashes(path);
}

} // namespace

class IsoImage::ExtractionSource {
public:
  explicit ExtractionSource(const string& path) : path_(path), file_(nullptr), size_(0) {}
  ~ExtractionSource() {
    if (file_)
      Platform::closeFile(file_);
  }
  ExtractionSource(const ExtractionSource&) = delete;
  ExtractionSource& operator=(const ExtractionSource&) = delete;

  // Null when the image file cannot be opened.
  Platform::File* file() {
    if (!file_) {
      file_ = Platform::openFile(path_.c_str(), Platform::OpenMode::Read);
      if (file_)
        size_ = Platform::fileLength(file_);
    }
    return file_;
  }
  uint64_t size() const { return size_; }

private:
  string path_;
  Platform::File* file_;
  uint64_t size_;
};

CopyResult IsoImage::extract(string source, string destination) {
  IsoDirectoryRecord* record = find(source);
  WildcardPattern pattern;
  WildcardPattern destinationPattern;
  const bool sourceHasWildcard = parseWildcard(source, pattern);
  const bool destinationIsDirectory = isDirectory(destination);
  const bool destinationIsFile = Filesystem::isFile(destination);
  if (parseWildcard(destination, destinationPattern))
    return WildcardInDestination;

  if (sourceHasWildcard) {
    if (!destinationIsDirectory)
      return WildcardNeedsDirectory;
    source = normalizedImagePath(source);
    source = source.substr(0, source.rfind("/") + 1);
    ensureTrailingSlash(source);
    prepareDestinationDirectory(destination);
    ExtractionSource image(path_);
    return extractTree(image, source, destination, true, pattern);
  }

  // A path that names nothing is refused as the copy engine refuses a
  // missing source, rather than passing for an empty directory.
  if (!record)
    return SourceMissing;

  ExtractionSource image(path_);
  const WildcardPattern none;
  if (record->isDirectory()) {
    if (destinationIsDirectory)
      return extractTree(image, source, destination, false, none);
    if (destinationIsFile)
      return DestinationIsFile;
    ensureTrailingSlash(source);
    source = normalizedImagePath(source);
    prepareDestinationDirectory(destination);
    if (!createDirectories(destination))
      return DirectoryCreateFailed;
    return extractTree(image, source, destination, false, none);
  }

  source = normalizedImagePath(source);
  if (destinationIsDirectory) {
    ensureTrailingBackslash(destination);
    uint64_t slash = source.rfind("/");
    destination += slash == string::npos ? source : source.substr(slash + 1);
  }
  return extractFile(image, source, destination);
}

CopyResult IsoImage::extractTree(string source, string destination, bool wildcardOn, const WildcardPattern& pattern) {
  ExtractionSource image(path_);
  return extractTree(image, source, destination, wildcardOn, pattern);
}

CopyResult IsoImage::extractFile(string source, string destination) {
  ExtractionSource image(path_);
  return extractFile(image, source, destination);
}

CopyResult IsoImage::extractTree(ExtractionSource& image, string source, string destination, bool wildcardOn,
                                 const WildcardPattern& pattern) {
  ensureTrailingSlash(source);
  source = normalizedImagePath(source);
  prepareDestinationDirectory(destination);
  const WildcardPattern none;
  CopyResult code = Ok;
  // Directories come before the files of the same directory and are made
  // before their contents; the first failure ends everything after it.
  for (const string& name : listDirectories(source)) {
    if (wildcardOn && !matches(name, pattern))
      continue;
    if (verbose)
      std::printf("Folder:\t%s\n", (source + name).c_str());
    if (code != Ok)
      continue;
    if (!createDirectories(destination + name))
      code = DirectoryCreateFailed;
    else
      code = extractTree(image, source + name, destination + name, false, none);
  }
  for (const string& name : listFiles(source)) {
    if ((wildcardOn && !matches(name, pattern)) || code != Ok)
      continue;
    code = extractFile(image, source + name, destination + name);
  }
  return code;
}

CopyResult IsoImage::extractFile(ExtractionSource& image, string source, string destination) {
  source = normalizedImagePath(source);
  collapseDoubledBackslashes(destination);
  const IsoDirectoryRecord* record = valid_ ? find(source) : nullptr;
  if (!record)
    return SourceOpenFailed;

  // The file's bytes go from the image file to the destination inside the
  // system, not through a mapped window and a string: staging them in
  // memory made extraction several times slower than a plain tree copy and
  // held up to a whole chunk of the file in memory.
  const uint64_t offset = record->extent * sectorSize;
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
  CopyResult code = Ok;
  switch (Platform::copyRange(input, offset, length, output)) {
  case Platform::RangeCopy::Done:
    break;
  case Platform::RangeCopy::ReadFailed:
    code = SourceOpenFailed;
    break;
  case Platform::RangeCopy::WriteFailed:
    code = DestinationOpenFailed;
    break;
  }
  if (!Platform::closeFile(output) && code == Ok)
    code = DestinationOpenFailed;
  if (code == Ok && verbose)
    std::printf("File:\t%s\n", source.c_str());
  return code;
}

} // namespace Common
