#pragma once
// The records an ISO 9660 image is made of, as the reader keeps them: volume
// descriptors, directory records with their children, descriptor dates and
// the default El Torito boot entry.

#include <cstdint>
#include <vector>

#include "common/base/string.h"

namespace Common {

// A volume descriptor's 17-byte date and time.
struct IsoDateTime {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
  // Offset from GMT in 15-minute steps, the raw byte.
  uint8_t gmtOffset = 0;
};

// Where one piece of a file's data lies: its first logical block and its
// length in bytes.
struct IsoExtent {
  uint64_t extent = 0;
  uint64_t length = 0;
};

// One entry of an image's directory tree, with its children once read.
struct IsoDirectoryRecord {
  static constexpr uint8_t DirectoryFlag = 2;
  // The file goes on in the next record of the same name, in an extent of
  // its own: how files of 4 GiB and more are stored.
  static constexpr uint8_t MultiExtentFlag = 0x80;

  uint8_t extendedAttributeLength = 0;
  uint64_t extent = 0;
  uint64_t dataLength = 0;
  uint8_t recordingDateTime[7] = {};
  uint8_t fileFlags = 0;
  uint8_t fileUnitSize = 0;
  uint8_t interleaveGapSize = 0;
  uint16_t volumeSequenceNumber = 0;
  // The identifier bytes as stored: UCS-2 big-endian in a Joliet tree.
  string identifier;
  string systemUse;
  // Whether identifier holds UCS-2 (Joliet) or 8-bit characters.
  bool wideIdentifier = true;
  IsoDirectoryRecord* parent = nullptr;
  std::vector<IsoDirectoryRecord> children;
  // For a file stored in several extents, read as one record whose
  // `extent` is the first and `dataLength` the whole: every piece, in
  // order. Empty for a file of one extent, the usual case.
  std::vector<IsoExtent> pieces;

  bool isDirectory() const { return (fileFlags & DirectoryFlag) != 0; }
  // The pieces of the record's data in order: one, or several.
  std::vector<IsoExtent> extents() const;
  // The name used in paths: empty for the root. A UCS-2 character keeps only
  // its low byte; a version suffix such as ";1" stays.
  string entryName() const;
  // The same name whether or not the record is linked to a parent yet.
  string identifierName() const;
};

// The fields of a primary or supplementary volume descriptor.
struct IsoVolumeDescriptor {
  uint8_t volumeFlags = 0;
  uint8_t systemIdentifier[32] = {};
  uint8_t volumeIdentifier[32] = {};
  uint32_t volumeSpaceSize = 0;
  // All zero for a primary descriptor.
  uint8_t escapeSequences[32] = {};
  uint16_t volumeSetSize = 0;
  uint16_t volumeSequenceNumber = 0;
  uint16_t logicalBlockSize = 0;
  uint32_t pathTableSize = 0;
  uint32_t typeLPathTable = 0;
  uint32_t optionalTypeLPathTable = 0;
  uint32_t typeMPathTable = 0;
  uint32_t optionalTypeMPathTable = 0;
  IsoDirectoryRecord root;
  uint8_t volumeSetIdentifier[128] = {};
  uint8_t publisherIdentifier[128] = {};
  uint8_t dataPreparerIdentifier[128] = {};
  uint8_t applicationIdentifier[128] = {};
  uint8_t copyrightFileIdentifier[37] = {};
  uint8_t abstractFileIdentifier[37] = {};
  uint8_t bibliographicFileIdentifier[37] = {};
  IsoDateTime creation;
  IsoDateTime modification;
  IsoDateTime expiration;
  IsoDateTime effective;
  uint8_t fileStructureVersion = 0;
  uint8_t applicationUse[512] = {};

  // Not flagged as using non-registered escape sequences, and announcing
  // UCS-2 level 1, 2 or 3.
  bool isJoliet() const;
};

// The default entry of an El Torito boot catalog.
struct BootEntry {
  bool bootable = false;
  uint8_t mediaType = 0;
  uint16_t loadSegment = 0;
  uint8_t systemType = 0;
  uint16_t sectorCount = 0;
  uint32_t loadRba = 0;
};

} // namespace Common
