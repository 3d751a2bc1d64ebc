/*
 * Decides what a copy request means and carries it out through a CopySource. copyRequest
 * classifies both paths, rejects combinations that cannot work, has the totals counted and
 * announced, and then copies one file or hands over to copyTree. Counting and copying both recurse
 * through the source's listings, and in both the wildcard filters just the top level; below it
 * whole subtrees are taken. A failure travels back as the result code.
 */
#include "common/copy/copy_request.h"

#include "common/copy/filesystem.h"

namespace Common::Filesystem {

namespace {

void addTree(CopySource& from, string source, bool wildcardOn, const WildcardPattern& pattern, CopyTotals& totals) {
  from.prepareDirectory(source);
  const WildcardPattern none;
  for (const string& name : from.directories(source))
    if (!wildcardOn || matches(name, pattern))
      addTree(from, source + name, false, none, totals);
  for (const string& name : from.files(source)) {
    if (wildcardOn && !matches(name, pattern))
      continue;
    totals.files += 1;
    totals.bytes += from.fileSize(source + name);
  }
}

CopyResult announceTotals(CopySource& from, const string& source, bool wildcardOn, const WildcardPattern& pattern,
                          const string& destination) {
  const CopyTotals totals = countTree(from, source, wildcardOn, pattern);
  return from.planned(totals.files, totals.bytes, destination);
}

} // namespace

// Sees the same entries the copy will, through the same listings, so the
// totals are final before anything is copied.
CopyTotals countTree(CopySource& from, string source, bool wildcardOn, const WildcardPattern& pattern) {
  CopyTotals totals;
  addTree(from, source, wildcardOn, pattern, totals);
  return totals;
}

CopyResult copyRequest(CopySource& from, string source, string destination) {
  WildcardPattern pattern;
  WildcardPattern destinationPattern;
  const bool sourceIsDirectory = from.isDirectory(source);
  const bool sourceIsFile = from.isFile(source);
  const bool sourceHasWildcard = parseWildcard(source, pattern);
  const bool destinationIsDirectory = isDirectory(destination);
  const bool destinationIsFile = isFile(destination);

  // Tested ahead of the source checks, so this answer wins even when the source is missing.
  if (parseWildcard(destination, destinationPattern))
    return WildcardInDestination;

  if (sourceHasWildcard) {
    if (!destinationIsDirectory)
      return WildcardNeedsDirectory;
    // The wildcard stands after the last backslash: cut it off and keep
    // the directory that holds it.
    source = source.substr(0, source.rfind("\\") + 1);
    from.prepareDirectory(source);
    prepareDirectoryPath(destination);
    if (CopyResult refused = announceTotals(from, source, true, pattern, destination); refused != Ok)
      return refused;
    return copyTree(from, source, destination, true, pattern);
  }

  const WildcardPattern none;
  if (sourceIsDirectory) {
    // The source's entries go directly into the destination directory.
    if (destinationIsDirectory) {
      if (CopyResult refused = announceTotals(from, source, false, none, destination); refused != Ok)
        return refused;
      return copyTree(from, source, destination, false, none);
    }
    if (destinationIsFile)
      return DestinationIsFile;
    from.prepareDirectory(source);
    prepareDirectoryPath(destination);
    if (CopyResult refused = announceTotals(from, source, false, none, destination); refused != Ok)
      return refused;
    // Created only after planned has agreed, so a refused request leaves no new directory behind.
    if (!createDirectories(destination))
      return DirectoryCreateFailed;
    return copyTree(from, source, destination, false, none);
  }

  if (!sourceIsFile)
    return SourceMissing;

  from.prepareFile(source);
  if (destinationIsDirectory) {
    ensureTrailingBackslash(destination);
    // The source may use another separator than the destination's backslash. With '/', "a/b.txt"
    // gives separator 1 and the name "b.txt"; if none is found, the whole source is the name.
    const uint64_t separator = source.rfind(string(from.separator()).c_str());
    destination += separator == string::npos ? source : source.substr(separator + 1);
  }
  if (CopyResult refused = from.planned(1, from.fileSize(source), destination); refused != Ok)
    return refused;
  return from.copyFile(source, destination);
}

CopyResult copyTree(CopySource& from, string source, string destination, bool wildcardOn,
                    const WildcardPattern& pattern) {
  // The recursive call below passes paths that end in a bare name; these two calls add the
  // separators that the later appends rely on.
  from.prepareDirectory(source);
  prepareDirectoryPath(destination);
  const WildcardPattern none;
  for (const string& name : from.leftOut(source))
    if (!wildcardOn || matches(name, pattern))
      from.reachedLeftOut(source + name);
  CopyResult code = Ok;
  // After a failure the loop runs on just to report the remaining folders of this level; code
  // keeps the first failure and blocks further copying.
  for (const string& name : from.directories(source)) {
    if (wildcardOn && !matches(name, pattern))
      continue;
    from.reachedFolder(source + name);
    if (code != Ok)
      continue;
    // The directory has to exist before the recursive call writes files into it.
    if (!createDirectories(destination + name))
      code = DirectoryCreateFailed;
    else
      code = copyTree(from, source + name, destination + name, false, none);
  }
  for (const string& name : from.files(source)) {
    if ((wildcardOn && !matches(name, pattern)) || code != Ok)
      continue;
    code = from.copyFile(source + name, destination + name);
  }
  return code;
}

} // namespace Common::Filesystem
