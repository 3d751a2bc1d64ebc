/*
 * Recognises a Joliet descriptor: flag bit 0 clear and an escape sequence of %/@, %/C or %/E.
 */
#include "common/iso_volume_descriptor.h"

namespace Common {

bool IsoVolumeDescriptor::isJoliet() const {
  if (volumeFlags & 1)
    return false;
  return escapeSequences[0] == 0x25 && escapeSequences[1] == 0x2F &&
         (escapeSequences[2] == 0x40 || escapeSequences[2] == 0x43 || escapeSequences[2] == 0x45);
}

} // namespace Common
