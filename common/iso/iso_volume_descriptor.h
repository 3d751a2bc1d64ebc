#pragma once
#include <cstdint>

#include "common/iso_date_time.h"
#include "common/iso_directory_record.h"

namespace Common {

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

} // namespace Common
