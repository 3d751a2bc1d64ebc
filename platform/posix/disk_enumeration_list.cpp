#include "platform/disk_enumeration_list.h"

#include "platform/posix/key_drives.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef __linux__
#error "disk_enumeration_list: the disk list is read from Linux's sysfs"
#endif

namespace Platform {

namespace {

// Spaces would end a component of a device instance path.
std::string component(std::string text) {
  for (char& c : text)
    if (c == ' ' || c == '\\')
      c = '_';
  return text;
}

// The text Windows keeps for a disk, whose first component names the bus:
// "USBSTOR\Disk&Ven_Maker&Prod_Stick\sdb", "SCSI\Disk&Ven_ATA&Prod_Drive\sda".
std::string instancePath(const BlockDisk& disk) {
  return disk.bus + "\\Disk&Ven_" + component(disk.vendor) + "&Prod_" + component(disk.model) + "\\" + disk.name;
}

// The listing of sysfs as the disk driver's list: "Count", then one text per
// disk named by its number, each stored with its terminating NUL.
class SysfsDiskList : public DiskEnumerationList {
public:
  bool open() override {
    values_.clear();
    for (const BlockDisk& disk : listDisks()) {
      std::string text = instancePath(disk);
      values_.emplace_back(text.begin(), text.end());
      values_.back().push_back('\0');
    }
    open_ = true;
    return true;
  }

  bool valueSize(const char* name, uint32_t& size) override {
    std::vector<char> value;
    if (!find(name, value))
      return false;
    size = static_cast<uint32_t>(value.size());
    return true;
  }

  bool readValue(const char* name, void* buffer, uint32_t& size) override {
    std::vector<char> value;
    if (!find(name, value))
      return false;
    if (value.size() > size) {
      errno = EOVERFLOW;
      return false;
    }
    std::memcpy(buffer, value.data(), value.size());
    size = static_cast<uint32_t>(value.size());
    return true;
  }

  void close() override {
    values_.clear();
    open_ = false;
  }

private:
  bool find(const char* name, std::vector<char>& value) const {
    if (!open_) {
      errno = EBADF;
      return false;
    }
    if (std::strcmp(name, "Count") == 0) {
      uint32_t count = static_cast<uint32_t>(values_.size());
      value.resize(sizeof count);
      std::memcpy(value.data(), &count, sizeof count);
      return true;
    }
    unsigned index = 0;
    char end = 0;
    if (std::sscanf(name, "%u%c", &index, &end) != 1 || std::to_string(index) != name || index >= values_.size()) {
      errno = ENOENT;
      return false;
    }
    value = values_[index];
    return true;
  }

  bool open_ = false;
  std::vector<std::vector<char>> values_;
};

} // namespace

DiskEnumerationList& systemDiskEnumerationList() {
  static SysfsDiskList list;
  return list;
}

} // namespace Platform
