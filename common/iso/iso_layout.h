#pragma once
// Where things lie in an ISO 9660 image, named once for the reader and the
// extraction.

#include <cstdint>

namespace Common::IsoLayout {

// Every image this system reads has 2048-byte logical blocks: file data,
// directories and descriptors all start on such a block.
constexpr uint64_t SectorSize = 2048;
// The first volume descriptor follows the 32 KiB system area.
constexpr uint64_t FirstDescriptor = 0x8000;
constexpr uint64_t DescriptorSize = SectorSize;
// A descriptor after its type, "CD001" and version bytes.
constexpr uint64_t DescriptorBodySize = DescriptorSize - 7;
// A directory record without its identifier and padding.
constexpr uint64_t RecordFixedSize = 33;
// The root record inside a volume descriptor is always this long.
constexpr uint64_t RootRecordSize = 34;

// Descriptor types.
constexpr uint8_t BootRecord = 0;
constexpr uint8_t PrimaryDescriptor = 1;
constexpr uint8_t SupplementaryDescriptor = 2;
constexpr uint8_t DescriptorSetTerminator = 255;

} // namespace Common::IsoLayout
