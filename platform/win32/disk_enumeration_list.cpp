#include "platform/disk_enumeration_list.h"

#include <windows.h>

namespace Platform {

namespace {

// The registry returns its error instead of recording it; record it, as
// every failure at the platform door leaves the system's error set.
bool succeeded(LONG status) {
  if (status == ERROR_SUCCESS)
    return true;
  SetLastError(static_cast<DWORD>(status));
  return false;
}

// The 8-bit calls stay: the names asked are ASCII ("Count", "0", ...) and
// the values are device instance IDs, which are ASCII by the system's rule,
// read by the caller as the bytes the list holds.
class RegistryDiskList : public DiskEnumerationList {
public:
  bool open() override {
    close();
    return succeeded(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\Disk\\Enum", 0, KEY_READ, &key_));
  }

  bool valueSize(const char* name, uint32_t& size) override {
    DWORD bytes = 0;
    if (!key_ || !succeeded(RegQueryValueExA(key_, name, nullptr, nullptr, nullptr, &bytes)))
      return false;
    size = bytes;
    return true;
  }

  bool readValue(const char* name, void* buffer, uint32_t& size) override {
    DWORD bytes = size;
    if (!key_ || !succeeded(RegQueryValueExA(key_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes)))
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
