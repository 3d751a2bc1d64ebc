/*
 * Writes an empty FAT32 file system straight onto a raw volume. formatFat32 leaves the work to
 * writeFileSystem, which derives the layout from the volume's extent, writes both FATs, then the
 * root directory's cluster, then the reserved sectors, and flushes. Each write goes through one
 * Writer, whose running byte count becomes percent notices. The end notice follows on success and
 * failure alike.
 */
#include "devices/fat32_formatter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Devices {

namespace {

// FAT numbers its data clusters from 2, so this is the first one of the data area.
constexpr uint32_t rootCluster = 2;
constexpr uint32_t fsInfoSector = 1;
constexpr uint32_t backupBootSector = 6;
constexpr uint8_t fixedDiskMedia = 0xF8;
constexpr uint32_t endOfChain = 0x0FFFFFFF;
// Zeros are written in pieces of this size.
constexpr uint32_t chunkBytes = 1u << 20;

// FAT keeps numbers low byte first. Storing single bytes gives that order on any processor and
// works at odd offsets such as 11.
void put16(unsigned char* at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, uint32_t value) {
  put16(at, value);
  put16(at + 2, value >> 16);
}

// Sets only the fields that are not zero, so `sector` must come in zeroed and hold at least 512
// bytes. `label` must be empty or exactly 11 characters, as fat32Label returns it, since 11 bytes
// are copied either way.
void bootSector(unsigned char* sector, const Fat32Layout& layout, uint64_t hiddenSectors, uint32_t serial,
                const std::string& label) {
  static const unsigned char jump[] = {0xEB, 0x58, 0x90};
  std::memcpy(sector, jump, sizeof jump);
  std::memcpy(sector + 3, "TARNWICK", 8);
  put16(sector + 11, layout.bytesPerSector);
  sector[13] = static_cast<unsigned char>(layout.sectorsPerCluster);
  put16(sector + 14, layout.reservedSectors);
  sector[16] = 2; // FATs
  sector[21] = fixedDiskMedia;
  put16(sector + 24, 63);  // sectors per track, as the disk's geometry
  put16(sector + 26, 255); // heads
  // The field has 32 bits: a larger start is capped, where a plain cast would wrap to a wrong
  // small number.
  put32(sector + 28, static_cast<uint32_t>(std::min<uint64_t>(hiddenSectors, 0xFFFFFFFFu)));
  put32(sector + 32, layout.totalSectors);
  put32(sector + 36, layout.fatSectors);
  put32(sector + 44, rootCluster);
  put16(sector + 48, fsInfoSector);
  put16(sector + 50, backupBootSector);
  sector[64] = 0x80; // the first hard disk, as BIOS calls a USB key
  sector[66] = 0x29; // the three fields below are present
  put32(sector + 67, serial);
  std::memcpy(sector + 71, label.empty() ? "NO NAME    " : label.c_str(), 11);
  std::memcpy(sector + 82, "FAT32   ", 8);
  // Started without a boot loader, the sector hands the machine on to its
  // next boot device.
  static const unsigned char code[] = {0xCD, 0x18, 0xF4, 0xEB, 0xFD};
  std::memcpy(sector + 90, code, sizeof code);
  sector[510] = 0x55;
  sector[511] = 0xAA;
}

void fsInfo(unsigned char* sector, const Fat32Layout& layout) {
  put32(sector, 0x41615252);
  put32(sector + 484, 0x61417272);
  put32(sector + 488, layout.clusters - 1); // all but the root directory's
  // The hint where to look for a free cluster: 3, just after the root directory's.
  put32(sector + 492, rootCluster + 1);
  put32(sector + 508, 0xAA550000);
}

// Writes and tells the progress as a share of everything to write.
class Writer {
public:
  // `totalBytes` is a divisor, so it must not be 0, and it must equal the sum of all writes for
  // the notices to end at 100.
  Writer(Platform::RawVolume& volume, Platform::FormatCallbackFunction notify, uint64_t totalBytes)
      : volume_(volume), notify_(notify), total_(totalBytes) {}

  bool write(uint64_t sector, const unsigned char* data, uint32_t bytes) {
    if (!volume_.write(sector, data, bytes))
      return false;
    done_ += bytes;
    // Rounded down, and told only when the whole number changes: of 300 bytes, 2 written give 0
    // and no notice, 3 give 1 and a notice.
    const uint32_t percent = static_cast<uint32_t>(done_ * 100 / total_);
    if (percent != told_) {
      told_ = percent;
      // A copy, so that the callback gets no pointer to told_.
      uint32_t info = percent;
      notify_(Platform::formatProgressCommand, 0, &info);
    }
    return true;
  }

  // `first` at `sector`, then zeros up to `sectors` sectors.
  bool writeThenZeros(uint64_t sector, const std::vector<unsigned char>& first, uint64_t sectors,
                      uint32_t sectorSize) {
    // `first` has to fit into one piece, and the caller passes at least one sector's worth of room
    // for it.
    std::vector<unsigned char> chunk(chunkBytes, 0);
    std::copy(first.begin(), first.end(), chunk.begin());
    // With 512-byte sectors a piece is 2048 sectors, so 5000 sectors go out as 2048, 2048 and 904.
    const uint64_t perChunk = chunkBytes / sectorSize;
    for (uint64_t at = 0; at < sectors; at += perChunk) {
      const uint64_t count = std::min(perChunk, sectors - at);
      if (!write(sector + at, chunk.data(), static_cast<uint32_t>(count * sectorSize)))
        return false;
      // The buffer is used again for the later pieces, which would otherwise repeat `first`.
      if (at == 0)
        std::fill(chunk.begin(), chunk.begin() + static_cast<long>(first.size()), 0);
    }
    return true;
  }

private:
  Platform::RawVolume& volume_;
  Platform::FormatCallbackFunction notify_;
  uint64_t total_;
  uint64_t done_ = 0;
  uint32_t told_ = 0;
};

bool writeFileSystem(Platform::RawVolume& volume, const std::string& label, uint32_t serial,
                     Platform::FormatCallbackFunction notify, Fat32Layout& layout) {
  const Platform::RawVolumeExtent extent = volume.extent();
  if (!fat32LayoutFor(extent.sectors, extent.sectorSize, layout))
    return false;
  const uint32_t sectorSize = layout.bytesPerSector;
  const std::string name = fat32Label(label);
  // The three areas written below: reserved sectors, two FATs and one cluster. A further write has
  // to be added here too.
  const uint64_t totalBytes =
      (uint64_t(layout.reservedSectors) + 2ull * layout.fatSectors + layout.sectorsPerCluster) * sectorSize;
  Writer writer(volume, notify, totalBytes);

  // The FATs and the root directory first, the boot sectors last: a format
  // cut short leaves no boot sector that describes a half-made file system.
  std::vector<unsigned char> fatStart(sectorSize, 0);
  // The first two entries belong to no cluster. Entry 0 carries the media byte: 0x0FFFFF00 | 0xF8
  // is 0x0FFFFFF8.
  put32(fatStart.data(), 0x0FFFFF00 | fixedDiskMedia);
  put32(fatStart.data() + 4, endOfChain);
  put32(fatStart.data() + 8, endOfChain); // the root directory's one cluster
  for (uint32_t copy = 0; copy < 2; ++copy)
    if (!writer.writeThenZeros(layout.firstFatSector() + uint64_t(copy) * layout.fatSectors, fatStart,
                               layout.fatSectors, sectorSize))
      return false;

  std::vector<unsigned char> root(sectorSize, 0);
  // Without a label the cluster stays all zeros, which is an empty directory.
  if (!name.empty()) {
    std::memcpy(root.data(), name.data(), 11);
    root[11] = 0x08; // the volume label's attribute
  }
  if (!writer.writeThenZeros(layout.dataStartSector(), root, layout.sectorsPerCluster, sectorSize))
    return false;

  std::vector<unsigned char> reserved(uint64_t(layout.reservedSectors) * sectorSize, 0);
  // Boot sectors land at 0 and 6, their FSInfo sectors at 1 and 7, so the layout must reserve at
  // least 8 sectors.
  for (uint32_t at : {0u, backupBootSector}) {
    bootSector(&reserved[uint64_t(at) * sectorSize], layout, extent.hiddenSectors, serial, name);
    fsInfo(&reserved[uint64_t(at + fsInfoSector) * sectorSize], layout);
  }
  return writer.write(0, reserved.data(), static_cast<uint32_t>(reserved.size())) && volume.flush();
}

} // namespace

// Works byte by byte, so a character of several bytes becomes several underscores. "my.usb" gives
// "MY_USB" and five spaces.
std::string fat32Label(const std::string& label) {
  static const char forbidden[] = "\"*+,./:;<=>?[\\]|";
  std::string name;
  for (char c : label) {
    if (name.size() == 11)
      break;
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || std::strchr(forbidden, c))
      name += '_';
    else
      name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (name.find_first_not_of(' ') == std::string::npos)
    return std::string();
  name.resize(11, ' ');
  return name;
}

bool formatFat32(Platform::RawVolume& volume, const std::string& label, uint32_t serial,
                 Platform::FormatCallbackFunction notify, Fat32Layout& layout) {
  const bool formatted = writeFileSystem(volume, label, serial, notify, layout);
  unsigned char outcome = formatted ? 1 : 0;
  // The pointer leads to a local, so it is good only during the call.
  notify(Platform::formatDoneCommand, 0, &outcome);
  return formatted;
}

} // namespace Devices
