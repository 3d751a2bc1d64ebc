#include "wizard/image_content.h"

ImageContent ImageContent::Measure(const Common::IsoImage& image) {
  ImageContent content;
  // A handle of its own on the same image: counting goes through the
  // extraction's own lists, so it counts exactly what would be written.
  Common::IsoImage counted(image);
  if (!counted.valid())
    return content;
  content.fileBytes = counted.totalFileBytes(Common::string());
  // A file stored in several extents is one record with its whole size. The
  // paths come in order, so the file named is the same every time.
  for (const auto& entry : counted.pathMap) {
    const Common::IsoDirectoryRecord* record = entry.second;
    if (!record->isDirectory() && record->dataLength > LargestFatFile) {
      content.tooLargeFile = std::string("/") + entry.first.c_str();
      break;
    }
  }
  return content;
}

uint32_t ImageContent::SizeMB() const {
  const uint64_t megabytes = (fileBytes + (1u << 20) - 1) >> 20;
  return megabytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(megabytes);
}
