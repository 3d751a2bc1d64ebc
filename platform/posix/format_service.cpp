#include "platform/format_service.h"

#include <cerrno>

namespace Platform {

namespace {

// No format service here yet: it never prepares, so every format fails
// before anything is written.
class AbsentFormatService : public FormatService {
public:
  bool prepare() override {
    errno = ENOSYS;
    return false;
  }
  void release() override {}
  void formatFat32(const char*, const char*, FormatCallbackFunction) override {}
};

} // namespace

FormatService& systemFormatService() {
  static AbsentFormatService service;
  return service;
}

} // namespace Platform
