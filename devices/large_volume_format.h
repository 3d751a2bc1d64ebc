#pragma once
// The system's format service, with our own FAT32 format where the system
// refuses: Windows makes no FAT32 volume above 32 GiB, which every key above
// that size needs. The system's service is asked first and keeps every
// volume it formats; only when it reports failure on a volume above 32 GiB
// does our formatter lay the file system on that same volume, reporting as
// the service does. Nothing else changes: a smaller volume the service
// refuses stays refused, with the service's reason.

#include "platform/format_service.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Devices {

class LargeVolumeFormatService : public Platform::FormatService {
public:
  // `serial` gives each of our formats its volume serial number.
  LargeVolumeFormatService(Platform::FormatService& system, std::function<uint32_t()> serial);

  bool prepare() override;
  void release() override;
  void quickFormatFat32(const char* root, const char* label, const Platform::FormatListener& listener) override;

private:
  Platform::FormatService& system_;
  std::function<uint32_t()> serial_;
};

// The volumes above this many bytes the system refuses as FAT32.
constexpr uint64_t largestSystemFat32Bytes = uint64_t(32) << 30;

} // namespace Devices
