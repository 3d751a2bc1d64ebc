#include "wizard/image_content.h"

#include <map>

namespace {

void measure(const Common::IsoDirectoryRecord& directory, const std::string& prefix, ImageContent& content) {
  // A file of 4 GiB or more is stored in several pieces, records of the same
  // name one after another: its size is theirs together.
  std::map<std::string, uint64_t> fileSizes;
  for (const Common::IsoDirectoryRecord& child : directory.children) {
    const std::string name = child.entryName().c_str();
    if (child.isDirectory()) {
      measure(child, prefix + name + "/", content);
      continue;
    }
    content.fileBytes += child.dataLength;
    uint64_t& size = fileSizes[name];
    size += child.dataLength;
    if (size > ImageContent::LargestFatFile && content.tooLargeFile.empty())
      content.tooLargeFile = prefix + name;
  }
}

} // namespace

ImageContent ImageContent::Measure(const Common::IsoImage& image) {
  ImageContent content;
  if (const Common::IsoDirectoryRecord* root = image.find(""))
    measure(*root, "/", content);
  return content;
}

uint32_t ImageContent::SizeMB() const {
  const uint64_t megabytes = (fileBytes + (1u << 20) - 1) >> 20;
  return megabytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(megabytes);
}
