/*
 * Forwards both volume questions to the Devices functions through one stateless object, built on
 * first use and shared by every caller.
 */
#include "transfer/volume_usage.h"

#include "devices/drive_enumeration.h"

namespace {

class SystemVolumeUsage : public VolumeUsage {
public:
  int64_t UsedBytes(char letter) override { return Devices::UsedBytes(letter); }
  bool Flushed(char letter) override { return Devices::VolumeFlushed(letter); }
};

} // namespace

VolumeUsage& systemVolumeUsage() {
  static SystemVolumeUsage usage;
  return usage;
}
