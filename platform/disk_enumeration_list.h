#pragma once
// The disk driver's list of the disks it has found, which says what bus each
// sits on. It holds a value "Count" (4 bytes) and one text per disk, named by
// the disk's number in decimal ("0", "1", ...), whose first component names
// the bus driver ("USBSTOR\Disk&Ven_...", "IDE\Disk..."). Entry n describes
// physical disk n. Windows keeps the list in the registry under
// HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Services\Disk\Enum".

#include <cstdint>

namespace Platform {

class DiskEnumerationList {
public:
  virtual ~DiskEnumerationList() = default;

  // Opens the list for reading; false when the system has none or refuses.
  virtual bool open() = 0;
  // The size in bytes of a value of the open list; false when it cannot be
  // asked (no such value, for one).
  virtual bool valueSize(const char* name, uint32_t& size) = 0;
  // Reads a value of the open list into `buffer`, which holds `size` bytes;
  // `size` then holds the bytes delivered. False when the value cannot be
  // read, also when it does not fit.
  virtual bool readValue(const char* name, void* buffer, uint32_t& size) = 0;
  // Closes the list when it is open.
  virtual void close() = 0;
};

// The system's list: the registry on Windows.
DiskEnumerationList& systemDiskEnumerationList();

} // namespace Platform
