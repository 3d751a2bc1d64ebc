// Taking files and trees out of an image onto disk: the image counterpart of
// the copy engine, with the same request rules and result codes.
#include "common/iso_image.h"

#include <cstdio>

#include "common/copy_result.h"
#include "common/filesystem.h"
#include "common/wildcard_pattern.h"
#include "platform/file_system.h"

namespace Common {

using namespace Filesystem;

namespace {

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
    return extractTree(source, destination, true, pattern);
  }

  // A path that names nothing is refused as the copy engine refuses a
  // missing source, rather than passing for an empty directory.
  if (!record)
    return SourceMissing;

  const WildcardPattern none;
  if (record->isDirectory()) {
    if (destinationIsDirectory)
      return extractTree(source, destination, false, none);
    if (destinationIsFile)
      return DestinationIsFile;
    ensureTrailingSlash(source);
    source = normalizedImagePath(source);
    prepareDestinationDirectory(destination);
    if (!createDirectories(destination))
      return DirectoryCreateFailed;
    return extractTree(source, destination, false, none);
  }

  source = normalizedImagePath(source);
  if (destinationIsDirectory) {
    ensureTrailingBackslash(destination);
    uint64_t slash = source.rfind("/");
    destination += slash == string::npos ? source : source.substr(slash + 1);
  }
  return extractFile(source, destination);
}

CopyResult IsoImage::extractTree(string source, string destination, bool wildcardOn, const WildcardPattern& pattern) {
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
      code = extractTree(source + name, destination + name, false, none);
  }
  for (const string& name : listFiles(source)) {
    if ((wildcardOn && !matches(name, pattern)) || code != Ok)
      continue;
    code = extractFile(source + name, destination + name);
  }
  return code;
}

CopyResult IsoImage::extractFile(string source, string destination) {
  source = normalizedImagePath(source);
  collapseDoubledBackslashes(destination);
  string chunk;
  bool more = false;
  if (!beginRead(source, chunk, more))
    return SourceOpenFailed;
  const uint64_t expected = readSize_;

  // Appending keeps what a file of that name already holds.
  Platform::File* output = Platform::openFile(destination.c_str(), Platform::OpenMode::Append);
  if (!output)
    return DestinationOpenFailed;

  // A full key or a file too large for its file system would leave a short
  // file behind a success; every write and the close must succeed.
  CopyResult code = Ok;
  uint64_t written = chunk.length();
  bool wrote = Platform::writeFile(output, chunk.c_str(), chunk.length());
  while (wrote && more) {
    chunk.clear(); // free one chunk before the next is read
    more = readNextChunk(chunk);
    written += chunk.length();
    wrote = Platform::writeFile(output, chunk.c_str(), chunk.length());
  }
  if (!wrote)
    code = DestinationOpenFailed;
  if (!Platform::closeFile(output) && code == Ok)
    code = DestinationOpenFailed;
  // An image whose data could not be mapped gives fewer bytes than the file
  // holds; that copy is not whole either.
  if (code == Ok && written != expected)
    code = SourceOpenFailed;
  if (code == Ok && verbose)
    std::printf("File:\t%s\n", source.c_str());
  return code;
}

} // namespace Common
