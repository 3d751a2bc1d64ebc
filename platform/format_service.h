#pragma once
// The system's service that lays a fresh file system on a volume. It tells
// how the work goes to the listener its caller hands over with the call, as
// typed events, so each format's notices reach the one who asked for it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace Platform {

// One notice of a format in progress.
struct FormatEvent {
  enum class Kind { Progress, Done };
  Kind kind = Kind::Progress;
  // Progress: the share of the work done, 0 to 100.
  uint32_t percent = 0;
  // Done: whether the volume now holds the new file system; when it does
  // not, why, where the service knows more than that (the key it refused to
  // touch, say), and empty otherwise.
  bool succeeded = false;
  std::string reason;

  static FormatEvent progress(uint32_t percent) {
    FormatEvent event;
    event.percent = percent;
    return event;
  }
  static FormatEvent done(bool succeeded, std::string reason = std::string()) {
    FormatEvent event;
    event.kind = Kind::Done;
    event.succeeded = succeeded;
    event.reason = std::move(reason);
    return event;
  }
};

using FormatListener = std::function<void(const FormatEvent&)>;

class FormatService {
public:
  virtual ~FormatService() = default;

  // Loads the service; false when it is not available. Each successful
  // prepare is matched by one release.
  virtual bool prepare() = 0;
  virtual void release() = 0;
  // Quick-formats the volume whose root is `root` ("E:\") as FAT32 with
  // `label` (empty: no label), leaving the cluster size to the service.
  // Returns when the service is done; `listener` hears the progress and the
  // end, all before this returns.
  virtual void quickFormatFat32(const char* root, const char* label, const FormatListener& listener) = 0;
};

// The system's service: fmifs.dll's FormatEx on Windows, loaded when prepared.
FormatService& systemFormatService();

} // namespace Platform
