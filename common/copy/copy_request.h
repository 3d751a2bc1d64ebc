#pragma once
// The rules that turn a copy request into a tree copy or a single file copy,
// and the result codes they give. The copy engine takes its source from the
// file system and extraction takes it out of an image; both go through these
// rules with a CopySource, so a request means the same whatever the source.

#include <cstdint>

#include "common/base/list.h"
#include "common/base/string.h"
#include "common/copy/copy_result.h"
#include "common/copy/wildcard_pattern.h"

namespace Common::Filesystem {

// Where a request's entries come from. Destinations are always directories
// and files on disk, in backslash form.
class CopySource {
public:
  virtual ~CopySource() = default;

  virtual bool isDirectory(const string& path) = 0;
  virtual bool isFile(const string& path) = 0;
  // The separator that ends a prepared directory path and stands before a
  // file's own name.
  virtual char separator() const = 0;
  // Puts a directory path into the form that names are appended to: ending
  // in the separator, with the source's own normalisation applied.
  virtual void prepareDirectory(string& path) = 0;
  // Puts a single file's path into the source's normal form.
  virtual void prepareFile(string& path) = 0;

  virtual list<string> directories(const string& directory) = 0;
  virtual list<string> files(const string& directory) = 0;
  // 0 when the size cannot be told.
  virtual uint64_t fileSize(const string& path) = 0;
  virtual CopyResult copyFile(const string& source, const string& destination) = 0;

  // What the request is about to copy into `destination` (a directory or a
  // file, which may not exist yet), told once before anything is written.
  // Anything but Ok ends the request with that code, and nothing is written.
  virtual CopyResult planned(uint64_t files, uint64_t bytes, const string& destination) {
    (void)files;
    (void)bytes;
    (void)destination;
    return Ok;
  }
  // Each subdirectory the tree copy reaches that the pattern selects, also
  // after a failure has stopped the copying.
  virtual void reachedFolder(const string& path) { (void)path; }
  // Entries of a directory that the copy leaves out because another entry
  // of the directory stands for the same name (an image can hold
  // "Index.html" beside "index.html", or one name twice, where the
  // destination keeps one file per name). directories() and files() do not
  // list them.
  virtual list<string> leftOut(const string& directory) {
    (void)directory;
    return list<string>();
  }
  // Each left-out entry that the pattern selects, as the copy reaches its
  // directory.
  virtual void reachedLeftOut(const string& path) { (void)path; }
};

// What a tree copy of `source` would copy: the files and their bytes, seen
// through the same listings as the copy.
struct CopyTotals {
  uint64_t files = 0;
  uint64_t bytes = 0;
};
CopyTotals countTree(CopySource& from, string source, bool wildcardOn, const WildcardPattern& pattern);

// One request: a file, a directory's entries, or the entries of a directory
// that match the wildcard in the source's last component.
CopyResult copyRequest(CopySource& from, string source, string destination);

// The entries of `source` (those matching `pattern` when `wildcardOn`) into
// the existing directory `destination`. Subdirectories go before the files
// of the same directory; the first failure stops everything after it, and
// what was copied stays.
CopyResult copyTree(CopySource& from, string source, string destination, bool wildcardOn,
                    const WildcardPattern& pattern);

} // namespace Common::Filesystem
