#pragma once
#include <cstdint>
#include <vector>

#include "common/string.h"

namespace Common {

// One entry of an image's directory tree, with its children once read.
struct IsoDirectoryRecord {
  static constexpr uint8_t DirectoryFlag = 2;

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

  bool isDirectory() const { return (fileFlags & DirectoryFlag) != 0; }
  // The name used in paths: empty for the root. A UCS-2 character keeps only
  // its low byte; a version suffix such as ";1" stays.
  string entryName() const;
  // The same name whether or not the record is linked to a parent yet.
  string identifierName() const;
};

} // namespace Common
