/*
 * Answers path lookups, listings and reads from a directory tree that the constructor has the
 * reader parse once and then indexes by full path. Path-based calls go through find(), and reads
 * turn the record it gives into extents, check these against the image's size and pull the bytes
 * through the reader, which may return less than asked. Handles share the reader by a count, while
 * each keeps its own position in a chunked read. That position is set by beginRead or
 * beginReadRecord, so one of them must come before readNextChunk.
 */
#include "common/iso/iso_image.h"

#include "common/iso/iso_layout.h"
#include "common/iso/iso_reader.h"
#include "common/iso/memory_file.h"
#include "platform/system_error.h"

namespace Common {

using IsoLayout::SectorSize;

IsoImage::IsoImage(const string& path)
    : verbose(false), valid_(false), path_(path), reader_(new IsoReader), readerCount_(new int32_t(1)), readPiece_(0),
      nextOffset_(0), delivered_(0), readSize_(0) {
  valid_ = reader_->open(path);
  if (valid_)
    buildPathMap(reader_->root, string());
}

IsoImage::IsoImage(const IsoImage& other)
    : verbose(other.verbose), pathMap(other.pathMap), valid_(other.valid_), path_(other.path_), reader_(other.reader_),
      readerCount_(other.readerCount_), readPiece_(0), nextOffset_(0), delivered_(0), readSize_(0) {
  ++*readerCount_;
}

IsoImage& IsoImage::operator=(const IsoImage& other) {
  // Without this test release() would null the very pointers that are copied next.
  if (this == &other)
    return *this;
  ++*other.readerCount_;
  release();
  reader_ = other.reader_;
  readerCount_ = other.readerCount_;
  verbose = other.verbose;
  valid_ = other.valid_;
  path_ = other.path_;
  pathMap = other.pathMap;
  // A chunked read under way belonged to the old image. With both counters at 0, readNextChunk
  // returns false until a new read begins.
  readPieces_.clear();
  readPiece_ = 0;
  nextOffset_ = delivered_ = readSize_ = 0;
  return *this;
}

IsoImage::~IsoImage() { release(); }

// Deleting the reader also ends the records that pathMap and callers of find() point to. The
// pointers are null afterwards, so a second call needs them set again first, as assignment does.
void IsoImage::release() {
  if (--*readerCount_ == 0) {
    delete reader_;
    delete readerCount_;
  }
  reader_ = nullptr;
  readerCount_ = nullptr;
}

void IsoImage::buildPathMap(IsoDirectoryRecord& record, const string& prefix) {
  string key = prefix + record.entryName();
  // Parent links are set by the end of the reader's parse, so only the root lacks one and gets no
  // slash. A file "a.xml" in "usb" is keyed "usb/a.xml".
  if (record.parent && record.isDirectory())
    key += "/";
  if (!key.empty())
    pathMap.insert(map<istring, IsoDirectoryRecord*>::value_type(istring(key), &record));
  if (record.isDirectory())
    for (IsoDirectoryRecord& child : record.children)
      buildPathMap(child, key);
}

const std::string& IsoImage::reason() const { return reader_->reason; }

IsoRefusal IsoImage::refusal() const { return valid_ ? IsoRefusal() : reader_->refusal; }

int IsoImage::systemError() const { return valid_ ? 0 : reader_->systemError; }

std::string IsoImage::failure() const {
  if (valid_)
    return std::string();
  const int error = reader_->systemError;
  if (error != 0)
    return "error " + std::to_string(error) + ": " + Platform::systemErrorText(error);
  std::string text = "the file is damaged or not an ISO 9660 image";
  if (!reader_->reason.empty())
    text += ": " + reader_->reason;
  return text;
}

string IsoImage::normalizePath(string path) {
  path.replaceAll("\\", "/");
  path.replaceAll("//", "/");
  if (!path.empty() && path[0] == '/')
    path = path.substr(1);
  return path;
}

IsoDirectoryRecord* IsoImage::find(const string& path) const {
  // A failed image has no tree at all, not even a root.
  if (!valid_)
    return nullptr;
  const string name = normalizePath(path);
  if (name.empty())
    return &reader_->root;
  // "usb" misses as typed and is found as "usb/". A file asked for with a trailing slash is not
  // found.
  auto found = pathMap.find(istring(name));
  if (found == pathMap.end())
    found = pathMap.find(istring(name + "/"));
  return found == pathMap.end() ? nullptr : found->second;
}

bool IsoImage::isFile(const string& path) const {
  IsoDirectoryRecord* record = find(path);
  return record && !record->isDirectory();
}

bool IsoImage::readFile(const string& path, string& out) {
  IsoDirectoryRecord* record = find(path);
  return record && readRecord(*record, out);
}

// All pieces are checked before any is read, and out changes only on success.
bool IsoImage::readRecord(const IsoDirectoryRecord& record, string& out) {
  const std::vector<IsoExtent> pieces = record.extents();
  for (const IsoExtent& piece : pieces)
    if (!holds(piece))
      return false;
  string whole;
  for (const IsoExtent& piece : pieces) {
    const uint64_t offset = piece.extent * SectorSize;
    string data;
    uint64_t got = reader_->readData(offset, piece.length, data);
    // The usual file: one piece that one window holds, taken as read.
    if (pieces.size() == 1 && got == piece.length) {
      out = data;
      return true;
    }
    // Longer than the window that holds its start, or one of several
    // pieces: gather them.
    whole += data;
    while (got < piece.length) {
      uint64_t n = reader_->readData(offset + got, piece.length - got, data);
      if (n == 0)
        return false;
      whole += data;
      got += n;
    }
  }
  out = whole;
  return true;
}

bool IsoImage::holds(const IsoExtent& piece) const {
  // Data said to lie past the end of the image is not there to read.
  return piece.extent * SectorSize + piece.length <= reader_->file.fileSize();
}

list<string> IsoImage::listChildren(const string& path, bool directories) const {
  list<string> names;
  IsoDirectoryRecord* record = find(path);
  if (!record || !record->isDirectory())
    return names;
  for (const IsoDirectoryRecord& child : record->children)
    if (child.isDirectory() == directories)
      names.push_back(child.entryName());
  return names;
}

list<string> IsoImage::listDirectories(const string& path) const { return listChildren(path, true); }

list<string> IsoImage::listFiles(const string& path) const { return listChildren(path, false); }

bool IsoImage::beginRead(const string& path, string& out, bool& more) {
  IsoDirectoryRecord* record = find(path);
  if (!record) {
    // Stops readNextChunk from carrying on with an earlier file. On failure more is left as it
    // was.
    readSize_ = 0;
    return false;
  }
  return beginReadRecord(*record, out, more);
}

bool IsoImage::beginReadRecord(const IsoDirectoryRecord& record, string& out, bool& more) {
  readPieces_ = record.extents();
  readPiece_ = 0;
  // For a file in several extents the reader has already summed the pieces into dataLength.
  readSize_ = record.dataLength;
  delivered_ = 0;
  for (const IsoExtent& piece : readPieces_) {
    if (!holds(piece)) {
      readSize_ = 0;
      return false;
    }
  }
  nextOffset_ = readPieces_[0].extent * SectorSize;
  // An empty file also yields no chunk, yet it begins well, with more false.
  if (!readChunk(out) && readSize_ > 0) {
    readSize_ = 0;
    return false;
  }
  more = delivered_ < readSize_;
  return true;
}

// The last chunk comes with false, so out must be used before the result ends the loop. After a
// failed read out is empty.
bool IsoImage::readNextChunk(string& out) {
  if (delivered_ >= readSize_) {
    out.clear();
    return false;
  }
  // A window the system would not map ends the read rather than looping.
  return readChunk(out) && delivered_ < readSize_;
}

bool IsoImage::readChunk(string& out) {
  // A chunk never spans two pieces of a file stored in several extents.
  auto pieceEnd = [&] { return readPieces_[readPiece_].extent * SectorSize + readPieces_[readPiece_].length; };
  // A loop, since a piece of zero length ends where it starts and must be passed over too.
  while (readPiece_ < readPieces_.size() && nextOffset_ == pieceEnd()) {
    if (++readPiece_ < readPieces_.size())
      nextOffset_ = readPieces_[readPiece_].extent * SectorSize;
  }
  if (readPiece_ == readPieces_.size()) {
    out.clear();
    return false;
  }
  const uint64_t remaining = pieceEnd() - nextOffset_;
  const uint64_t request = remaining < MemoryFile::WindowSize ? remaining : MemoryFile::WindowSize;
  const uint64_t got = reader_->readData(nextOffset_, request, out);
  // Advances by what came, not by what was asked: in a piece from 40960 to 45960, after 3000 bytes
  // the next request is 2000 from 43960.
  delivered_ += got;
  nextOffset_ += got;
  return got > 0;
}

} // namespace Common
