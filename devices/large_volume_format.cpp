#include "devices/large_volume_format.h"

#include "devices/fat32_formatter.h"
#include "platform/raw_volume.h"

#include <atomic>
#include <memory>

namespace Devices {

namespace {

// The caller's callback for the system's format in progress, and what the
// system's end notice said. The service's callback has no context, so one
// format at a time goes through here, as through the service itself.
std::atomic<Platform::FormatCallbackFunction> caller{nullptr};
std::atomic<int> systemOutcome{-1};

// Passes progress on; the end notice is held back until it is known whether
// our format follows.
bool relay(int command, uint32_t action, void* info) {
  if (command == Platform::formatDoneCommand) {
    systemOutcome = info && *static_cast<const unsigned char*>(info) != 0 ? 1 : 0;
    return true;
  }
  Platform::FormatCallbackFunction to = caller.load();
  return to ? to(command, action, info) : true;
}

} // namespace

LargeVolumeFormatService::LargeVolumeFormatService(Platform::FormatService& system, std::function<uint32_t()> serial)
    : system_(system), serial_(std::move(serial)) {}

bool LargeVolumeFormatService::prepare() { return system_.prepare(); }

void LargeVolumeFormatService::release() { system_.release(); }

void LargeVolumeFormatService::formatFat32(const char* root, const char* label,
                                           Platform::FormatCallbackFunction callback) {
  ownFormatUsed_ = false;
  caller = callback;
  systemOutcome = -1;
  system_.formatFat32(root, label, relay);
  caller = nullptr;
  unsigned char outcome = systemOutcome == 1 ? 1 : 0;
  if (outcome) {
    callback(Platform::formatDoneCommand, 0, &outcome);
    return;
  }
  std::unique_ptr<Platform::RawVolume> volume = Platform::openRawVolume(root);
  const bool large =
      volume && volume->extent().sectors * volume->extent().sectorSize > largestSystemFat32Bytes;
  if (!large) {
    volume.reset();
    callback(Platform::formatDoneCommand, 0, &outcome);
    return;
  }
  Fat32Layout layout;
  ownFormatUsed_ = true;
  Devices::formatFat32(*volume, label ? label : "", serial_(), callback, layout);
}

std::string LargeVolumeFormatService::failureReason() const {
  // The system's reason was for its own refusal; our format's outcome needs
  // none beyond its end notice.
  return ownFormatUsed_ ? std::string() : system_.failureReason();
}

} // namespace Devices
