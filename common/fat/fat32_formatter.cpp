#include "common/fat/fat32_formatter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Common {

namespace {

constexpr uint32_t rootCluster = 2;
constexpr uint32_t fsInfoSector = 1;
constexpr uint32_t backupBootSector = 6;
constexpr uint8_t fixedDiskMedia = 0xF8;
constexpr uint32_t endOfChain = 0x0FFFFFFF;
// The geometry a boot sector gives for a disk addressed by LBA, which every
// key is: what BIOS reports for such a disk.
constexpr uint32_t sectorsPerTrack = 63;
constexpr uint32_t heads = 255;
// The first hard disk, as BIOS calls a USB key.
constexpr uint8_t firstHardDisk = 0x80;
// Says that the serial number, label and type fields follow.
constexpr uint8_t extendedBootSignature = 0x29;
constexpr size_t labelBytes = 11;
// Zeros are written in pieces of this size.
constexpr uint32_t chunkBytes = 1u << 20;

// Where each field of a FAT32 boot sector sits, in bytes from its start.
namespace BootSectorField {
constexpr size_t jump = 0;
constexpr size_t oemName = 3;
constexpr size_t bytesPerSector = 11;
constexpr size_t sectorsPerCluster = 13;
constexpr size_t reservedSectors = 14;
constexpr size_t fatCount = 16;
constexpr size_t media = 21;
constexpr size_t sectorsPerTrack = 24;
constexpr size_t heads = 26;
constexpr size_t hiddenSectors = 28;
constexpr size_t totalSectors = 32;
constexpr size_t fatSectors = 36;
constexpr size_t rootCluster = 44;
constexpr size_t fsInfoSector = 48;
constexpr size_t backupBootSector = 50;
constexpr size_t driveNumber = 64;
constexpr size_t extendedSignature = 66;
constexpr size_t volumeSerial = 67;
constexpr size_t volumeLabel = 71;
constexpr size_t fileSystemType = 82;
constexpr size_t bootCode = 90;
constexpr size_t signature = 510;
} // namespace BootSectorField

// Where each field of the FSInfo sector sits.
namespace FsInfoField {
constexpr size_t leadSignature = 0;
constexpr size_t structureSignature = 484;
constexpr size_t freeClusters = 488;
constexpr size_t nextFreeCluster = 492;
constexpr size_t trailSignature = 508;
} // namespace FsInfoField

// The first bytes of a directory entry.
namespace DirectoryEntryField {
constexpr size_t name = 0;
constexpr size_t attributes = 11;
} // namespace DirectoryEntryField
constexpr uint8_t volumeLabelAttribute = 0x08;

void put16(unsigned char* at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, uint32_t value) {
  put16(at, value);
  put16(at + 2, value >> 16);
}

void bootSector(unsigned char* sector, const Fat32Layout& layout, uint64_t hiddenSectors, uint32_t serial,
                const std::string& label) {
  namespace Field = BootSectorField;
  static const unsigned char jump[] = {0xEB, 0x58, 0x90};
  std::memcpy(sector + Field::jump, jump, sizeof jump);
  std::memcpy(sector + Field::oemName, "TARNWICK", 8);
  put16(sector + Field::bytesPerSector, layout.bytesPerSector);
  sector[Field::sectorsPerCluster] = static_cast<unsigned char>(layout.sectorsPerCluster);
  put16(sector + Field::reservedSectors, layout.reservedSectors);
  sector[Field::fatCount] = static_cast<unsigned char>(Fat32Layout::fatCount);
  sector[Field::media] = fixedDiskMedia;
  put16(sector + Field::sectorsPerTrack, sectorsPerTrack);
  put16(sector + Field::heads, heads);
  put32(sector + Field::hiddenSectors, static_cast<uint32_t>(std::min<uint64_t>(hiddenSectors, 0xFFFFFFFFu)));
  put32(sector + Field::totalSectors, layout.totalSectors);
  put32(sector + Field::fatSectors, layout.fatSectors);
  put32(sector + Field::rootCluster, rootCluster);
  put16(sector + Field::fsInfoSector, fsInfoSector);
  put16(sector + Field::backupBootSector, backupBootSector);
  sector[Field::driveNumber] = firstHardDisk;
  sector[Field::extendedSignature] = extendedBootSignature;
  put32(sector + Field::volumeSerial, serial);
  std::memcpy(sector + Field::volumeLabel, label.empty() ? "NO NAME    " : label.c_str(), labelBytes);
  std::memcpy(sector + Field::fileSystemType, "FAT32   ", 8);
  // Started without a boot loader, the sector hands the machine on to its
  // next boot device.
  static const unsigned char code[] = {0xCD, 0x18, 0xF4, 0xEB, 0xFD};
  std::memcpy(sector + Field::bootCode, code, sizeof code);
  sector[Field::signature] = 0x55;
  sector[Field::signature + 1] = 0xAA;
}

void fsInfo(unsigned char* sector, const Fat32Layout& layout) {
  namespace Field = FsInfoField;
  put32(sector + Field::leadSignature, 0x41615252);
  put32(sector + Field::structureSignature, 0x61417272);
  put32(sector + Field::freeClusters, layout.clusters - 1); // all but the root directory's
  put32(sector + Field::nextFreeCluster, rootCluster + 1);
  put32(sector + Field::trailSignature, 0xAA550000);
}

// Writes and tells the progress as a share of everything to write.
class Writer {
public:
  Writer(Platform::RawVolume& volume, const Platform::FormatListener& listener, uint64_t totalBytes)
      : volume_(volume), listener_(listener), total_(totalBytes) {}

  bool write(uint64_t sector, const unsigned char* data, uint32_t bytes) {
    if (!volume_.write(sector, data, bytes))
      return false;
    done_ += bytes;
    const uint32_t percent = static_cast<uint32_t>(done_ * 100 / total_);
    if (percent != told_) {
      told_ = percent;
      listener_(Platform::FormatEvent::progress(percent));
    }
    return true;
  }

  // `first` at `sector`, then zeros up to `sectors` sectors.
  bool writeThenZeros(uint64_t sector, const std::vector<unsigned char>& first, uint64_t sectors,
                      uint32_t sectorSize) {
    std::vector<unsigned char> chunk(chunkBytes, 0);
    std::copy(first.begin(), first.end(), chunk.begin());
    const uint64_t perChunk = chunkBytes / sectorSize;
    for (uint64_t at = 0; at < sectors; at += perChunk) {
      const uint64_t count = std::min(perChunk, sectors - at);
      if (!write(sector + at, chunk.data(), static_cast<uint32_t>(count * sectorSize)))
        return false;
      if (at == 0)
        std::fill(chunk.begin(), chunk.begin() + static_cast<long>(first.size()), 0);
    }
    return true;
  }

private:
  Platform::RawVolume& volume_;
  const Platform::FormatListener& listener_;
  uint64_t total_;
  uint64_t done_ = 0;
  uint32_t told_ = 0;
};

bool writeFileSystem(Platform::RawVolume& volume, const std::string& label, uint32_t serial,
                     const Platform::FormatListener& listener, Fat32Layout& layout) {
  const Platform::RawVolumeExtent extent = volume.extent();
  if (!fat32LayoutFor(extent.sectors, extent.sectorSize, layout))
    return false;
  const uint32_t sectorSize = layout.bytesPerSector;
  const std::string name = fat32Label(label);
  // The reserved area, the FATs and the root directory's cluster.
  const uint64_t totalBytes = (uint64_t(layout.dataStartSector()) + layout.sectorsPerCluster) * sectorSize;
  Writer writer(volume, listener, totalBytes);

  // The FATs and the root directory first, the boot sectors last: a format
  // cut short leaves no boot sector that describes a half-made file system.
  std::vector<unsigned char> fatStart(sectorSize, 0);
  put32(fatStart.data(), 0x0FFFFF00 | fixedDiskMedia);
  put32(fatStart.data() + 4, endOfChain);
  put32(fatStart.data() + 8, endOfChain); // the root directory's one cluster
  for (uint32_t copy = 0; copy < Fat32Layout::fatCount; ++copy)
    if (!writer.writeThenZeros(layout.fatStartSector(copy), fatStart, layout.fatSectors, sectorSize))
      return false;

  std::vector<unsigned char> root(sectorSize, 0);
  if (!name.empty()) {
    std::memcpy(root.data() + DirectoryEntryField::name, name.data(), labelBytes);
    root[DirectoryEntryField::attributes] = volumeLabelAttribute;
  }
  if (!writer.writeThenZeros(layout.dataStartSector(), root, layout.sectorsPerCluster, sectorSize))
    return false;

  std::vector<unsigned char> reserved(uint64_t(layout.reservedSectors) * sectorSize, 0);
  for (uint32_t at : {0u, backupBootSector}) {
    bootSector(&reserved[uint64_t(at) * sectorSize], layout, extent.hiddenSectors, serial, name);
    fsInfo(&reserved[uint64_t(at + fsInfoSector) * sectorSize], layout);
  }
  return writer.write(0, reserved.data(), static_cast<uint32_t>(reserved.size())) && volume.flush();
}

} // namespace

std::string fat32Label(const std::string& label) {
  static const char forbidden[] = "\"*+,./:;<=>?[\\]|";
  std::string name;
  for (char c : label) {
    if (name.size() == labelBytes)
      break;
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || std::strchr(forbidden, c))
      name += '_';
    else
      name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (name.find_first_not_of(' ') == std::string::npos)
    return std::string();
  name.resize(labelBytes, ' ');
  return name;
}

bool writeFat32FileSystem(Platform::RawVolume& volume, const std::string& label, uint32_t serial,
                          const Platform::FormatListener& listener, Fat32Layout& layout) {
  const bool formatted = writeFileSystem(volume, label, serial, listener, layout);
  listener(Platform::FormatEvent::done(formatted));
  return formatted;
}

} // namespace Common
