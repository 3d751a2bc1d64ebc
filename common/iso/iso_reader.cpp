#include "common/iso/iso_reader.h"

#include <cstring>

#include "common/iso/iso_layout.h"
#include "platform/system_error.h"

namespace Common {

namespace {

using namespace IsoLayout;

// Extraction later turns these names into paths on the key: a name that is
// empty, "." or "..", or that holds a separator, a drive colon or a NUL could
// land outside the destination. Joliet forbids all of them anyway. Gives
// what is wrong with the name, or "" for a safe one.
std::string unsafeName(const string& name) {
  if (name.empty())
    return "is empty";
  if (name == "." || name == "..")
    return std::string("is \"") + name.c_str() + "\"";
  const char* bytes = name.c_str();
  for (uint64_t i = 0; i < name.length(); ++i) {
    char c = bytes[i];
    if (c == '\0')
      return "holds a NUL";
    if (c == '/' || c == '\\' || c == ':')
      return std::string("holds '") + c + "'";
  }
  return std::string();
}

} // namespace

std::string IsoReader::where() const { return std::string(structure_) + " at byte " + std::to_string(structureStart_); }

void IsoReader::malformed(const std::string& rule) const { throw Failure{Malformed, where() + rule}; }

void IsoReader::reset() {
  forgetBlock();
  metadata_.clear();
  descriptors.clear();
  bootEntries.clear();
  bootRecordSeen = false;
  root.parent = nullptr;
  root.children.clear();
}

bool IsoReader::open(const string& path) {
  reason.clear();
  refusal = IsoRefusal();
  systemError = 0;
  file = MemoryFile(path);
  if (!file.isOpen()) {
    systemError = Platform::lastSystemError();
    reset();
    // The system opened the file and found it too small.
    if (Platform::lastSystemError() == 0) {
      reason =
          "the file is " + std::to_string(MemoryFile::HeaderCopySize) + " bytes or smaller, too small for an image";
      refusal = {IsoRefusal::Kind::TooSmall, MemoryFile::HeaderCopySize};
    }
    return false;
  }
  bool parsed = false;
  try {
    parsed = parse();
  } catch (const Failure& failure) {
    parsed = false;
    reason = failure.reason;
    refusal = failure.code == UnsupportedVersion ? IsoRefusal{IsoRefusal::Kind::UnsupportedVersion, 0}
                                                 : IsoRefusal{IsoRefusal::Kind::Damaged, structureStart_};
  }
  if (!parsed) {
    reset();
    // Nothing more will be read from an image that failed.
    file = MemoryFile();
    // The file opened: what failed is its content, so no system error is
    // left for the caller to report.
    Platform::setLastSystemError(0);
  }
  return parsed;
}

uint8_t IsoReader::readByte() {
  const uint64_t at = position++;
  if (at - blockStart_ < blockLength_)
    return block_[at - blockStart_];
  loadBlock(at);
  return block_[at - blockStart_];
}

void IsoReader::loadBlock(uint64_t at) {
  if (at >= file.fileSize())
    malformed(" runs past the end of the image");
  const unsigned char* bytes = nullptr;
  uint64_t start = 0;
  uint64_t length = 0;
  if (at < MemoryFile::HeaderCopySize) {
    start = at - at % MemoryFile::HeaderBlockSize;
    length = MemoryFile::HeaderBlockSize;
    bytes = file.byteAt(start);
  } else {
    // Large trees (a Joliet tree of a few thousand names already) lie past
    // the header copy: read them a block at a time, but never past the
    // file's end.
    start = at - at % MetadataBlockSize;
    const uint64_t rest = file.fileSize() - start;
    metadata_.resize(rest < MetadataBlockSize ? rest : MetadataBlockSize);
    if (file.read(start, metadata_.data(), metadata_.size())) {
      bytes = metadata_.data();
      length = metadata_.size();
    }
  }
  if (!bytes) {
    metadata_.clear();
    forgetBlock();
    malformed(": byte " + std::to_string(at) + " could not be read");
  }
  block_ = bytes;
  blockStart_ = start;
  blockLength_ = length;
}

void IsoReader::expectZeros(uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    if (readByte() != 0)
      malformed(": reserved byte " + std::to_string(position - 1) + " is not zero");
}

void IsoReader::readBytes(uint8_t* out, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i)
    out[i] = readByte();
}

void IsoReader::skip(uint64_t count) {
  // Skipped bytes must exist as much as read ones.
  if (position + count > file.fileSize())
    malformed(" runs past the end of the image");
  position += count;
}

uint16_t IsoReader::readLittle16() {
  uint16_t low = readByte();
  return static_cast<uint16_t>(low | readByte() << 8);
}

uint32_t IsoReader::readLittle32() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(readByte()) << (8 * i);
  return value;
}

uint32_t IsoReader::readBig32() {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = value << 8 | readByte();
  return value;
}

uint16_t IsoReader::readBoth16() {
  uint8_t b[4];
  readBytes(b, 4);
  if (b[0] != b[3] || b[1] != b[2])
    malformed(": the two byte orders of the 16-bit field at byte " + std::to_string(position - 4) + " differ");
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t IsoReader::readBoth32() {
  uint8_t b[8];
  readBytes(b, 8);
  for (int i = 0; i < 4; ++i)
    if (b[i] != b[7 - i])
      malformed(": the two byte orders of the 32-bit field at byte " + std::to_string(position - 8) + " differ");
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

IsoDateTime IsoReader::readDateTime() {
  uint8_t text[16];
  readBytes(text, 16);
  unsigned digits[16];
  for (int i = 0; i < 16; ++i) {
    // Unrecorded dates are all zero bytes, which count as "0".
    if (text[i] == 0)
      digits[i] = 0;
    else if (text[i] >= '0' && text[i] <= '9')
      digits[i] = text[i] - '0';
    else
      malformed(": the date at byte " + std::to_string(position - 16) + " holds a character that is not a digit");
  }
  auto two = [&](int at) { return static_cast<uint8_t>(digits[at] * 10 + digits[at + 1]); };
  IsoDateTime date;
  date.year = static_cast<uint16_t>(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]);
  date.month = two(4);
  date.day = two(6);
  date.hour = two(8);
  date.minute = two(10);
  date.second = two(12);
  date.hundredths = two(14);
  date.gmtOffset = readByte();
  return date;
}

void IsoReader::readDescriptor(IsoVolumeDescriptor& d) {
  const uint64_t start = position - 7;
  d.volumeFlags = readByte();
  readBytes(d.systemIdentifier, 32);
  readBytes(d.volumeIdentifier, 32);
  expectZeros(8);
  d.volumeSpaceSize = readBoth32();
  readBytes(d.escapeSequences, 32);
  d.volumeSetSize = readBoth16();
  d.volumeSequenceNumber = readBoth16();
  d.logicalBlockSize = readBoth16();
  d.pathTableSize = readBoth32();
  d.typeLPathTable = readLittle32();
  d.optionalTypeLPathTable = readLittle32();
  d.typeMPathTable = readBig32();
  d.optionalTypeMPathTable = readBig32();
  reading("root directory record", position);
  readByte(); // the root record's own length: it is always read as 34
  readRecord(d.root, RootRecordSize);
  reading("volume descriptor", start);
  readBytes(d.volumeSetIdentifier, 128);
  readBytes(d.publisherIdentifier, 128);
  readBytes(d.dataPreparerIdentifier, 128);
  readBytes(d.applicationIdentifier, 128);
  readBytes(d.copyrightFileIdentifier, 37);
  readBytes(d.abstractFileIdentifier, 37);
  readBytes(d.bibliographicFileIdentifier, 37);
  d.creation = readDateTime();
  d.modification = readDateTime();
  d.expiration = readDateTime();
  d.effective = readDateTime();
  d.fileStructureVersion = readByte();
  expectZeros(1);
  readBytes(d.applicationUse, 512);
  expectZeros(653);
}

void IsoReader::readRecord(IsoDirectoryRecord& record, uint64_t length) {
  record.extendedAttributeLength = readByte();
  if (record.extendedAttributeLength != 0)
    malformed(": extended attribute records are not supported");
  record.extent = readBoth32();
  record.dataLength = readBoth32();
  readBytes(record.recordingDateTime, 7);
  record.fileFlags = readByte();
  record.fileUnitSize = readByte();
  record.interleaveGapSize = readByte();
  record.volumeSequenceNumber = readBoth16();
  uint8_t n = readByte();
  uint8_t identifier[255];
  readBytes(identifier, n);
  uint64_t used = RecordFixedSize + n;
  if (n % 2 == 0) {
    readByte();
    ++used;
  }
  if (used > length)
    malformed(": the name of " + std::to_string(n) + " bytes does not fit in a record of " + std::to_string(length));
  record.identifier = string(reinterpret_cast<const char*>(identifier), n);
  uint64_t rest = length - used;
  uint8_t systemUse[255];
  readBytes(systemUse, rest);
  // Joliet records carry no system use field: they all share one empty
  // string rather than each making its own.
  if (rest == 0)
    record.systemUse = noSystemUse_;
  else
    record.systemUse = string(reinterpret_cast<const char*>(systemUse), rest);
  record.wideIdentifier = wideNames_;
}

void IsoReader::readTree(IsoDirectoryRecord& directory, unsigned depth, uint64_t pathLength) {
  if (!directory.isDirectory())
    return;
  const uint64_t start = blockSize_ * directory.extent;
  reading("directory", start);
  if (depth > MaxDepth)
    malformed(": the directory tree is deeper than " + std::to_string(MaxDepth) + " levels");
  // A directory whose extent is its own or an ancestor's would be read again
  // and again without end.
  for (uint64_t extent : ancestors_)
    if (extent == directory.extent)
      malformed(" holds itself");
  if (start + directory.dataLength > file.fileSize())
    malformed(" runs past the end of the image");
  // Every directory of a sound image has an extent of its own, so the tree
  // never holds more directory bytes than the file. More means extents are
  // shared, and sharing can multiply the work at every level.
  directoryBytesRead_ += directory.dataLength;
  if (directoryBytesRead_ > file.fileSize())
    malformed(": directories share their data");

  position = start;
  // One record is read into again and again: a fresh one would make (and
  // drop) two empty strings per entry, a large share of opening a big image.
  IsoDirectoryRecord child;
  // Set while the last child is a file whose data goes on in the next
  // record; where that file's first record stands.
  bool unfinished = false;
  uint64_t unfinishedAt = 0;
  while (position - start < directory.dataLength) {
    reading("directory record", position);
    uint8_t length = readByte();
    if (length == 0)
      continue; // the zero-filled end of a sector
    readRecord(child, length);
    const string& id = child.identifier;
    if (id.length() == 1 && (id.c_str()[0] == 0 || id.c_str()[0] == 1))
      continue; // the directory itself and its parent
    if (unfinished) {
      appendPiece(directory.children.back(), child, unfinishedAt);
      unfinished = (child.fileFlags & IsoDirectoryRecord::MultiExtentFlag) != 0;
      continue;
    }
    const string name = child.identifierName();
    std::string unsafe = unsafeName(name);
    if (!unsafe.empty())
      malformed(std::string(": ") + (wideNames_ ? "Joliet name " : "name ") + unsafe);
    // Counted before any path is built: the index would hold this much.
    pathBytes_ += pathLength + name.length() + (child.isDirectory() ? 1 : 0);
    if (pathBytes_ > MaxPathBytes)
      throw Failure{Malformed, "the paths of the image add up to more than " + std::to_string(MaxPathBytes) + " bytes"};
    directory.children.push_back(child);
    unfinished = !child.isDirectory() && (child.fileFlags & IsoDirectoryRecord::MultiExtentFlag) != 0;
    unfinishedAt = structureStart_;
  }
  if (unfinished) {
    reading("file in several extents", unfinishedAt);
    malformed(" has no last extent");
  }
  ancestors_.push_back(directory.extent);
  for (IsoDirectoryRecord& child : directory.children)
    if (child.isDirectory())
      readTree(child, depth + 1, pathLength + child.identifierName().length() + 1);
  ancestors_.pop_back();
}

void IsoReader::appendPiece(IsoDirectoryRecord& file, const IsoDirectoryRecord& piece, uint64_t fileStart) {
  // The pieces of one file follow each other under one name; anything else
  // leaves the file without its end.
  if (piece.isDirectory() || !(piece.identifier == file.identifier)) {
    reading("file in several extents", fileStart);
    malformed(" has no last extent");
  }
  if (file.pieces.empty())
    file.pieces.push_back(IsoExtent{file.extent, file.dataLength});
  file.pieces.push_back(IsoExtent{piece.extent, piece.dataLength});
  file.dataLength += piece.dataLength;
}

void IsoReader::linkParents(IsoDirectoryRecord& directory) {
  for (IsoDirectoryRecord& child : directory.children) {
    child.parent = &directory;
    linkParents(child);
  }
}

void IsoReader::readBootCatalog() {
  static const char ElTorito[32] = "EL TORITO SPECIFICATION";
  if (!bootRecordSeen || std::memcmp(bootRecord, ElTorito, sizeof ElTorito) != 0)
    return;
  // The boot record's own pointer names the catalog whatever descriptors
  // follow it.
  uint64_t sector = static_cast<uint64_t>(bootRecord[64]) | static_cast<uint64_t>(bootRecord[65]) << 8 |
                    static_cast<uint64_t>(bootRecord[66]) << 16 | static_cast<uint64_t>(bootRecord[67]) << 24;
  position = sector * blockSize_;
  reading("boot catalog", position);

  // Validation entry.
  if (readByte() != 1)
    return;
  readByte(); // platform
  if (readLittle16() != 0)
    malformed(": reserved bytes are not zero");
  skip(24);       // manufacturer
  readLittle16(); // checksum, not verified
  if (readByte() != 0x55 || readByte() != 0xAA)
    malformed(": the key bytes 55 AA are missing");

  // Initial/default entry.
  BootEntry entry;
  uint8_t indicator = readByte();
  if (indicator != 0x88 && indicator != 0)
    return;
  entry.bootable = indicator == 0x88;
  entry.mediaType = readByte();
  entry.loadSegment = readLittle16();
  entry.systemType = readByte();
  expectZeros(1);
  entry.sectorCount = readLittle16();
  entry.loadRba = readLittle32();
  expectZeros(1);
  bootEntries.push_back(entry);
}

bool IsoReader::parse() {
  reset();
  directoryBytesRead_ = 0;
  pathBytes_ = 0;
  ancestors_.clear();
  position = FirstDescriptor;
  for (;;) {
    uint64_t start = position;
    reading("volume descriptor", start);
    uint8_t type = readByte();
    uint8_t identifier[5];
    readBytes(identifier, 5);
    uint8_t version = readByte();
    if (std::memcmp(identifier, "CD001", 5) != 0) {
      reason = where() + " is not marked CD001";
      refusal = {IsoRefusal::Kind::NotAnImage, 0};
      return false;
    }
    if (version > 2)
      throw Failure{UnsupportedVersion, where() + ": version " + std::to_string(version) + " is not supported"};
    if (type == DescriptorSetTerminator)
      break;
    if (type == BootRecord) {
      bootRecordSeen = true;
      readBytes(bootRecord, DescriptorBodySize);
    } else if (type == PrimaryDescriptor || type == SupplementaryDescriptor) {
      IsoVolumeDescriptor descriptor;
      readDescriptor(descriptor);
      if (type == PrimaryDescriptor)
        std::memset(descriptor.escapeSequences, 0, sizeof descriptor.escapeSequences);
      descriptors.push_back(descriptor);
    } else {
      skip(DescriptorBodySize);
    }
    position = start + DescriptorSize;
  }
  if (descriptors.empty()) {
    reason = "the image has no primary or supplementary volume descriptor";
    refusal = {IsoRefusal::Kind::NotAnImage, 0};
    return false;
  }

  // The last Joliet descriptor wins; without one, the first descriptor.
  uint64_t chosen = descriptors.size() - 1;
  while (chosen > 0 && !descriptors[chosen].isJoliet())
    --chosen;
  selected = chosen;
  const IsoVolumeDescriptor& descriptor = descriptors[selected];
  if (descriptor.logicalBlockSize != SectorSize) {
    reason = "the logical block size is " + std::to_string(descriptor.logicalBlockSize) + ", not " +
             std::to_string(SectorSize);
    refusal = {IsoRefusal::Kind::UnsupportedBlockSize, descriptor.logicalBlockSize};
    return false;
  }
  blockSize_ = descriptor.logicalBlockSize;
  // Names of a tree without Joliet are 8-bit as stored, not UCS-2.
  wideNames_ = descriptor.isJoliet();

  root = descriptor.root;
  root.parent = nullptr;
  root.children.clear();
  readTree(root, 0, 0);
  linkParents(root);
  readBootCatalog();
  return true;
}

uint64_t IsoReader::readData(uint64_t offset, uint64_t length, string& out) {
  uint64_t size = file.fileSize();
  if (offset >= size || length == 0) {
    out.clear();
    return 0;
  }
  if (length > size - offset)
    length = size - offset;
  uint64_t base = file.mapWindow(offset, length);
  const unsigned char* view = file.viewPointer();
  if (!view || offset < base || offset - base >= file.viewSize) {
    out.clear();
    return 0;
  }
  uint64_t available = file.viewSize - (offset - base);
  uint64_t count = length < available ? length : available;
  // The window bounds the read; the bytes come through the system's read, so
  // that a file cut short meanwhile fails the read instead of the process.
  string data = string::zeros(count);
  if (!file.read(offset, &data[0], count)) {
    out.clear();
    return 0;
  }
  out = data;
  windowBase = base;
  return count;
}

} // namespace Common
