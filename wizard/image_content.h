#pragma once
// What an image would put on a key, measured before the key is touched.

#include <cstdint>
#include <string>

#include "common/iso/iso_image.h"

struct ImageContent {
  // FAT32 holds no file of 4 GiB or more.
  static constexpr uint64_t LargestFatFile = 0xFFFFFFFFull;

  // The bytes of all its files.
  uint64_t fileBytes = 0;
  // The image path of the first file too large for the key; empty when
  // every file fits.
  std::string tooLargeFile;

  static ImageContent Measure(const Common::IsoImage& image);
  // The file bytes in MB (2^20 bytes), rounded up.
  uint32_t SizeMB() const;
};
