#include "platform/disk_enumeration_list.h"

#include <cerrno>

namespace Platform {

namespace {

// No disk list is read here yet: the list never opens, so no disk is a USB
// disk and no key is found.
class AbsentDiskList : public DiskEnumerationList {
public:
  bool open() override {
    errno = ENOSYS;
    return false;
  }
  bool valueSize(const char*, uint32_t&) override { return false; }
  bool readValue(const char*, void*, uint32_t&) override { return false; }
  void close() override {}
};

} // namespace

DiskEnumerationList& systemDiskEnumerationList() {
  static AbsentDiskList list;
  return list;
}

} // namespace Platform
