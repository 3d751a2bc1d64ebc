#pragma once
// The system's service that lays a fresh file system on a volume. It reports
// how the work goes through a callback that receives no context of the
// caller's: a command code, a second code and a pointer to the command's
// information. Command 11 is the end of the format; its information is one
// byte, nonzero for success.

#include <cstdint>
#include <string>

namespace Platform {

// Returns true to let the service go on. The shape is the service's own, so
// the system's service can call it directly.
using FormatCallbackFunction = bool (*)(int command, uint32_t action, void* info);

// Command 0 tells the progress: its information is a 32-bit percentage.
constexpr int formatProgressCommand = 0;
constexpr int formatDoneCommand = 11;

class FormatService {
public:
  virtual ~FormatService() = default;

  // Loads the service; false when it is not available. Each successful
  // prepare is matched by one release.
  virtual bool prepare() = 0;
  virtual void release() = 0;
  // Quick-formats the volume whose root is `root` ("E:\") as FAT32 with
  // `label` (empty: no label), leaving the cluster size to the service.
  // Returns when the service is done; the outcome comes through `callback`.
  virtual void formatFat32(const char* root, const char* label, FormatCallbackFunction callback) = 0;
  // Why the last format failed, where the service knows more than its end
  // notice can carry (the key it refused to touch, say); empty otherwise.
  virtual std::string failureReason() const { return std::string(); }
};

// The system's service: fmifs.dll's FormatEx on Windows, loaded when prepared.
FormatService& systemFormatService();

} // namespace Platform
