#include "platform/disk_enumeration_list.h"

#include <windows.h>

namespace Platform {

namespace {

class RegistryDiskList : public DiskEnumerationList {
public:
  bool open() override {
    close();
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Disk\\Enum", 0, KEY_READ, &key_) ==
           ERROR_SUCCESS;
  }

  bool valueSize(const char* name, uint32_t& size) override {
    DWORD bytes = 0;
    if (!key_ || RegQueryValueExA(key_, name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
      return false;
    size = bytes;
    return true;
  }

  bool readValue(const char* name, void* buffer, uint32_t& size) override {
    DWORD bytes = size;
    if (!key_ || RegQueryValueExA(key_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
      return false;
    size = bytes;
    return true;
  }

  void close() override {
    if (key_)
      RegCloseKey(key_);
    key_ = nullptr;
  }

private:
  HKEY key_ = nullptr;
};

} // namespace

DiskEnumerationList& systemDiskEnumerationList() {
  static RegistryDiskList list;
  return list;
}

} // namespace Platform
