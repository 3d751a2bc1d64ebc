/*
 * Turns stored directory records into path names and data extents, and tells a Joliet descriptor
 * from others by its escape sequence.
 */
#include "common/iso/iso_records.h"

namespace Common {

string IsoDirectoryRecord::identifierName() const {
  if (!wideIdentifier)
    return identifier;
  // UCS-2 big-endian: the low byte of each character; an odd last byte is
  // dropped.
  uint64_t count = identifier.length() / 2;
  // Copying count bytes only gives the name its length; the loop overwrites each one. The bytes 00
  // 41 00 42 become "AB".
  string name(identifier.c_str(), count);
  for (uint64_t i = 0; i < count; ++i)
    name[i] = identifier[2 * i + 1];
  return name;
}

std::vector<IsoExtent> IsoDirectoryRecord::extents() const {
  if (!pieces.empty())
    return pieces;
  return {IsoExtent{extent, dataLength}};
}

string IsoDirectoryRecord::entryName() const { return parent ? identifierName() : string(); }

bool IsoVolumeDescriptor::isJoliet() const {
  if (volumeFlags & 1)
    return false;
  return escapeSequences[0] == 0x25 && escapeSequences[1] == 0x2F &&
         (escapeSequences[2] == 0x40 || escapeSequences[2] == 0x43 || escapeSequences[2] == 0x45);
}

} // namespace Common
