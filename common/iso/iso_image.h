#pragma once
// A handle on an opened ISO 9660 image: case-insensitive path lookup, reading
// files whole or in chunks, listing directories. The whole directory tree is
// read once at open; copies of a handle share the reader and its tree.
//
// Paths inside the image use "/" or "\" and ignore case: "\usb\usbcreator.xml",
// "/USB/USBCREATOR.XML" and "usb/usbcreator.xml" name the same file. The
// empty path names the root.

#include <cstdint>
#include <string>
#include <vector>

#include "common/base/list.h"
#include "common/base/map.h"
#include "common/base/string.h"
#include "common/copy/copy_progress.h"
#include "common/copy/copy_result.h"
#include "common/copy/wildcard_pattern.h"
#include "common/iso/iso_records.h"
#include "common/iso/iso_refusal.h"

namespace Common {

class IsoReader;

class IsoImage {
public:
  explicit IsoImage(const string& path);
  IsoImage(const IsoImage& other);
  IsoImage& operator=(const IsoImage& other);
  ~IsoImage();

  bool valid() const { return valid_; }
  // Why an image that opened as a file was refused: which rule failed and
  // where ("directory at byte 34816 runs past the end of the image"). Empty
  // for a valid image and when the system could not open the file, whose
  // error the system keeps.
  const std::string& reason() const;
  // The kind of that refusal, for the words a person is shown.
  IsoRefusal refusal() const;
  // The system's error code from opening the file; 0 when it opened (also
  // when it then proved not to be an image).
  int systemError() const;
  // One line for the user on why the image did not open: the system's error
  // code and text, or that the file is damaged or not an image, and why.
  std::string failure() const;
  const string& path() const { return path_; }

  IsoDirectoryRecord* find(const string& path) const;
  bool isFile(const string& path) const;
  // The record's whole data; false when the path names nothing or the data
  // runs past the end of the image.
  bool readFile(const string& path, string& out);
  bool readRecord(const IsoDirectoryRecord& record, string& out);
  // Names of the directory's subdirectories / other entries, in image order.
  list<string> listDirectories(const string& path) const;
  list<string> listFiles(const string& path) const;

  // Chunked reading of a file of any size: the first chunk ends where the
  // file's first window ends, each further one is a whole window.
  bool beginRead(const string& path, string& out, bool& more);
  bool beginReadRecord(const IsoDirectoryRecord& record, string& out, bool& more);
  // Returns whether more chunks follow.
  bool readNextChunk(string& out);

  // Copies a file, a directory's entries, or the entries that match a
  // wildcard out of the image into a directory on disk, with the copy
  // engine's rules and result codes. Destination files are appended to.
  // With `progress`, the files and bytes planned and written are counted
  // there as the extraction goes, for a reader on another thread.
  Filesystem::CopyResult extract(string source, string destination, Filesystem::CopyProgress* progress = nullptr);
  Filesystem::CopyResult extractTree(string source, string destination, bool wildcardOn,
                                     const Filesystem::WildcardPattern& pattern);
  Filesystem::CopyResult extractFile(string source, string destination);
  // The bytes that extracting the directory writes: every file below it
  // that extraction takes, each counted as often as it is written, however
  // many of them share their data.
  uint64_t totalFileBytes(const string& directory);

  // The form paths are looked up and listed in: "/" separators, no doubled
  // ones, no leading one.
  static string normalizePath(string path);

  // Lists each extracted file and visited folder on standard output.
  bool verbose;
  // Every path of the image to its record; directories end in "/".
  map<istring, IsoDirectoryRecord*> pathMap;

private:
  void release();
  void buildPathMap(IsoDirectoryRecord& record, const string& prefix);
  list<string> listChildren(const string& path, bool directories) const;
  // Whether the image holds all of the piece's data.
  bool holds(const IsoExtent& piece) const;
  // The next chunk of the file begun by beginReadRecord; false when none
  // could be read.
  bool readChunk(string& out);
  // The image file, opened on the first file of an extraction and kept open
  // for the rest of it.
  class ExtractionSource;
  Filesystem::CopyResult extractTree(ExtractionSource& image, string source, string destination, bool wildcardOn,
                                     const Filesystem::WildcardPattern& pattern);
  Filesystem::CopyResult extractFile(ExtractionSource& image, string source, string destination);

  bool valid_;
  string path_;
  IsoReader* reader_;
  int32_t* readerCount_;
  // The chunked read: the file's pieces, the one being read, where the
  // next chunk starts, and the bytes delivered of the whole.
  std::vector<IsoExtent> readPieces_;
  std::size_t readPiece_;
  uint64_t nextOffset_;
  uint64_t delivered_;
  uint64_t readSize_;
};

} // namespace Common
