#pragma once
// Reads an image's volume descriptors, directory tree and boot catalog.
// One reader exists per opened image and is shared by the IsoImage handles on
// it; it is used by one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "common/base/string.h"
#include "common/iso/iso_records.h"
#include "common/iso/iso_refusal.h"
#include "common/iso/memory_file.h"

namespace Common {

class IsoReader {
public:
  IsoReader() = default;
  // The block being read points into the reader's own buffers.
  IsoReader(const IsoReader&) = delete;
  IsoReader& operator=(const IsoReader&) = delete;

  // Codes of the errors raised while parsing and caught by the open.
  static constexpr int Malformed = 1;
  static constexpr int UnsupportedVersion = 2;
  // What parsing throws: the code and which rule failed where.
  struct Failure {
    int code;
    std::string reason;
  };
  // Deeper trees are taken as malformed: no disc needs them, and the bound
  // keeps the recursive tree walk's stack use small.
  static constexpr unsigned MaxDepth = 255;
  // Every path of the image is kept whole in the path index, so a deep
  // chain of long names costs memory and time far beyond the image's size.
  // A disc's paths add up to a few MB; more is refused.
  static constexpr uint64_t MaxPathBytes = 32 << 20;

  // Opens the file and parses it; false when either fails. When the file
  // opened but its content was refused, `reason` says why and the system's
  // error is 0; when the system refused the file, `reason` is empty.
  bool open(const string& path);
  // Throws a Failure for a malformed structure; false, with `reason` set,
  // for a file that is not an image this system reads.
  bool parse();
  void reset();

  // Copies up to length bytes from the file at offset into out, through the
  // file's window; never more than the window obtained holds, and nothing
  // past the end of the file. Returns the byte count delivered.
  uint64_t readData(uint64_t offset, uint64_t length, string& out);

  std::vector<IsoVolumeDescriptor> descriptors;
  uint64_t selected = 0;
  std::vector<BootEntry> bootEntries;
  IsoDirectoryRecord root;
  MemoryFile file;
  uint64_t position = 0;
  uint64_t windowBase = 0;
  bool bootRecordSeen = false;
  uint8_t bootRecord[2041] = {};
  std::string reason;
  // The same refusal's kind; None with `reason` empty.
  IsoRefusal refusal;
  // The system's error when the file itself could not be opened, else 0.
  int systemError = 0;

private:
  // The structure being read, for the reasons: "directory record at byte N".
  void reading(const char* structure, uint64_t start) {
    structure_ = structure;
    structureStart_ = start;
  }
  std::string where() const;
  [[noreturn]] void malformed(const std::string& rule) const;

  // Reserved bytes: anything but zero is malformed.
  void expectZeros(uint64_t count);
  uint8_t readByte();
  void readBytes(uint8_t* out, uint64_t count);
  void skip(uint64_t count);
  uint16_t readLittle16();
  uint32_t readLittle32();
  uint32_t readBig32();
  uint16_t readBoth16();
  uint32_t readBoth32();
  IsoDateTime readDateTime();
  void readDescriptor(IsoVolumeDescriptor& descriptor);
  void readRecord(IsoDirectoryRecord& record, uint64_t length);
  // `pathLength`: the length of the directory's path in the path index.
  void readTree(IsoDirectoryRecord& directory, unsigned depth, uint64_t pathLength);
  // Adds the next piece of a file stored in several extents.
  void appendPiece(IsoDirectoryRecord& file, const IsoDirectoryRecord& piece, uint64_t fileStart);
  void linkParents(IsoDirectoryRecord& directory);
  void readBootCatalog();

  uint16_t blockSize_ = 2048;
  const char* structure_ = "image";
  uint64_t structureStart_ = 0;
  bool wideNames_ = true;
  // Points the block below at the header copy's block holding the byte at
  // `at`, or reads the metadata block past it into metadata_; malformed when
  // the byte lies past the end or cannot be read.
  void loadBlock(uint64_t at);
  void forgetBlock() { block_ = nullptr, blockStart_ = 0, blockLength_ = 0; }
  // Metadata past the header copy, read a block at a time.
  static constexpr uint64_t MetadataBlockSize = 64 * 1024;
  std::vector<uint8_t> metadata_;
  // The block the last byte came from: blockLength_ bytes from file offset
  // blockStart_, in the header copy or in metadata_.
  const unsigned char* block_ = nullptr;
  uint64_t blockStart_ = 0;
  uint64_t blockLength_ = 0;
  uint64_t directoryBytesRead_ = 0;
  uint64_t pathBytes_ = 0;
  std::vector<uint64_t> ancestors_;
  string noSystemUse_;
};

} // namespace Common
