#include "platform/object_namespace.h"

#include "platform/volumes.h"

#include <cerrno>

namespace Platform {

namespace {

// The drive letters are the drive table's. No name is a link yet, so every
// name stands for itself and no letter pairs with a disk.
class DriveTableNamespace : public ObjectNamespace {
public:
  uint32_t driveLetters() override { return logicalDrives(); }
  bool mapRoutines() override { return true; }
  bool linkTarget(const std::string&, std::string&) override {
    errno = ENOSYS;
    return false;
  }
};

} // namespace

ObjectNamespace& systemObjectNamespace() {
  static DriveTableNamespace space;
  return space;
}

} // namespace Platform
