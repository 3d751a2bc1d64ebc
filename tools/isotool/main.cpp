// isotool: looks into ISO 9660 images the way the wizard reads them.
//
//   isotool ls IMAGE   prints every path of the image, one per line, in the
//                      order of the image's path index (directories end in /)
//   isotool extract IMAGE [IMAGE_PATH] DEST
//                      extracts IMAGE_PATH (default "/", the whole image) into
//                      DEST, listing each folder and file on standard output;
//                      the exit status is the extraction's result code

#include <cstdio>
#include <cstring>
#include <string>

#include "common/iso/iso_image.h"
#include "platform/system_error.h"

namespace {

int usage() {
  std::fputs("usage: isotool ls IMAGE\n"
             "       isotool extract IMAGE [IMAGE_PATH] DEST\n",
             stderr);
  return 2;
}

// One line on standard error: the system's reason when the file itself
// could not be opened, otherwise that its content is not a usable image.
int reportOpenFailure(const char* image, int systemError) {
  if (systemError != 0)
    std::fprintf(stderr, "isotool: %s: error %d: %s\n", image, systemError,
                 Platform::systemErrorText(systemError).c_str());
  else
    std::fprintf(stderr, "isotool: %s: the file is damaged or not an ISO 9660 image\n", image);
  return 1;
}

int list(const char* image) {
  Platform::setLastSystemError(0);
  Common::IsoImage iso{Common::string(image)};
  if (!iso.valid())
    return reportOpenFailure(image, Platform::lastSystemError());
  std::string out;
  for (const auto& entry : iso.pathMap) {
    out.append(entry.first.c_str(), entry.first.length());
    out += '\n';
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int extract(const char* image, const char* imagePath, const char* destination) {
  Platform::setLastSystemError(0);
  Common::IsoImage iso{Common::string(image)};
  if (!iso.valid())
    return reportOpenFailure(image, Platform::lastSystemError());
  iso.verbose = true;
  int result = iso.extract(Common::string(imagePath), Common::string(destination));
  std::fflush(stdout);
  return result;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "ls") == 0)
    return list(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0)
    return extract(argv[2], "/", argv[3]);
  if (argc == 5 && std::strcmp(argv[1], "extract") == 0)
    return extract(argv[2], argv[3], argv[4]);
  return usage();
}
