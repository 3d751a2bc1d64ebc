#include "platform/format_service.h"

#include "platform/posix/child_process.h"
#include "platform/posix/key_write_guard.h"
#include "platform/posix/master_boot_record.h"

#include <cerrno>
#include <string>

#ifndef __linux__
#error "format_service: keys are formatted the Linux way"
#endif

namespace Platform {

namespace {

// A FAT partition type unless it already is one; the disk must hold a PC
// partition table whose first entry is the key's partition.
bool markFat32(const KeyRecord& key) {
  MasterBootRecord record;
  if (!readMasterBootRecord(key.diskNode, record) || !record.hasSignature())
    return false;
  // A disk with a GUID partition table keeps its types elsewhere.
  if (record.protectsGuidTable() || isFatPartitionType(record.partitionType(0)))
    return true;
  record.setPartitionType(0, fat32LbaPartitionType);
  return writeMasterBootRecord(key.diskNode, record);
}

// mkfs.fat from dosfstools on the key's first partition, once nothing has
// it mounted and it is still the key that was listed.
class MkfsFatService : public FormatService {
public:
  bool prepare() override {
    mkfs_ = findSystemProgram("mkfs.fat");
    if (mkfs_.empty()) {
      errno = ENOENT;
      return false;
    }
    return true;
  }

  void release() override {}

  void quickFormatFat32(const char* root, const char* label, const FormatListener& listener) override {
    std::string reason;
    const bool formatted = format(root && *root ? root[0] : '\0', label ? label : "", reason);
    listener(FormatEvent::done(formatted, formatted ? std::string() : reason));
  }

private:
  // The format shows nothing; its caller tells the user it failed, and why
  // where the write guard said.
  bool format(char letter, const std::string& label, std::string& reason) {
    KeyRecord key;
    if (mkfs_.empty()) {
      reason = "mkfs.fat is not installed";
      return false;
    }
    if (!takeKeyForWriting(letter, key, reason))
      return false;
    // The hidden sectors tell a boot sector where its partition starts; a
    // partition of a loop device would report none by itself.
    uint64_t hiddenSectors = key.partitionStartSector * 512 / key.sectorSize;
    std::vector<std::string> arguments = {mkfs_, "-F", "32", "-h", std::to_string(hiddenSectors)};
    if (!label.empty()) {
      arguments.push_back("-n");
      arguments.push_back(label);
    }
    arguments.push_back(key.partitionNode);
    ChildOptions options;
    options.quietOutput = true;
    bool formatted = runChildSucceeds(arguments, options) && markFat32(key);
    // Mounted again whatever happened: the letter then names the key's
    // volume, or no directory at all.
    mountKey(letter, key);
    return formatted;
  }

  std::string mkfs_;
};

} // namespace

FormatService& systemFormatService() {
  static MkfsFatService service;
  return service;
}

} // namespace Platform
