// Extracts an image made of arbitrary bytes into a directory of its own.
// Whatever the names inside, extraction makes only plain files and folders,
// only below that directory, and leaves the image alone.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "common/iso/iso_image.h"
#include "fuzz/support/scratch.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string imagePath = FuzzSupport::writeImage(data, size);
  Common::IsoImage image{Common::string(imagePath.c_str())};
  if (!image.valid())
    return 0;
  // Records may all point at the same data, so a small image can ask for
  // gigabytes, and the work folder is in memory, whose free space
  // extraction would take as room to fill: past what a run here may write,
  // the image is left alone.
  if (image.totalFileBytes(Common::string("")) > (64u << 20))
    return 0;

  const fs::path work = FuzzSupport::workDirectory();
  const fs::path out = work / "out";
  fs::remove_all(out);
  fs::create_directory(out);
  struct stat before;
  stat(imagePath.c_str(), &before);

  image.extract(Common::string(""), Common::string(out.string().c_str()));

  // Nothing beside the image and the destination.
  for (const auto& entry : fs::directory_iterator(work))
    if (entry.path() != out && entry.path() != fs::path(imagePath))
      std::abort();
  // Below the destination only folders and plain files, no links.
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    fs::file_status status = entry.symlink_status();
    if (status.type() != fs::file_type::directory && status.type() != fs::file_type::regular)
      std::abort();
  }
  struct stat after;
  stat(imagePath.c_str(), &after);
  if (after.st_size != before.st_size || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
      after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
    std::abort();
  fs::remove_all(out);
  return 0;
}
