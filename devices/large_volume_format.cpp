#include "devices/large_volume_format.h"

#include "common/fat/fat32_formatter.h"
#include "platform/raw_volume.h"

#include <memory>

namespace Devices {

LargeVolumeFormatService::LargeVolumeFormatService(Platform::FormatService& system, std::function<uint32_t()> serial)
    : system_(system), serial_(std::move(serial)) {}

bool LargeVolumeFormatService::prepare() { return system_.prepare(); }

void LargeVolumeFormatService::release() { system_.release(); }

void LargeVolumeFormatService::quickFormatFat32(const char* root, const char* label,
                                                const Platform::FormatListener& listener) {
  // Progress is passed on; the system's end is held back until it is known
  // whether our format follows. A service that never says how it ended
  // refused.
  Platform::FormatEvent systemEnd = Platform::FormatEvent::done(false);
  system_.quickFormatFat32(root, label, [&](const Platform::FormatEvent& event) {
    if (event.kind == Platform::FormatEvent::Kind::Done)
      systemEnd = event;
    else
      listener(event);
  });
  if (systemEnd.succeeded) {
    listener(systemEnd);
    return;
  }
  std::unique_ptr<Platform::RawVolume> volume = Platform::openRawVolume(root);
  const bool large =
      volume && volume->extent().sectors * volume->extent().sectorSize > largestSystemFat32Bytes;
  if (!large) {
    volume.reset();
    listener(systemEnd);
    return;
  }
  // The system's reason was for its own refusal; our format's end says all.
  Common::Fat32Layout layout;
  Common::writeFat32FileSystem(*volume, label ? label : "", serial_(), listener, layout);
}

} // namespace Devices
