// isotool: looks into ISO 9660 images the way the wizard reads them.
//
//   isotool ls IMAGE   prints every path of the image, one per line, in the
//                      order of the image's path index (directories end in /),
//                      control characters written as \xNN
//   isotool ls -l IMAGE
//                      the same, each file's line led by its size in bytes
//                      and a tab (a directory's by "-"), then the line
//                      "total\tN bytes": what extracting the image writes
//   isotool extract IMAGE [IMAGE_PATH] DEST
//                      extracts IMAGE_PATH (default "/", the whole image) into
//                      DEST, listing each folder and file on standard output;
//                      the exit status is the extraction's result code

#include <cstdio>
#include <cstring>
#include <string>

#include "common/base/printable_text.h"
#include "common/iso/iso_image.h"

namespace {

int usage() {
  std::fputs("usage: isotool ls [-l] IMAGE\n"
             "       isotool extract IMAGE [IMAGE_PATH] DEST\n",
             stderr);
  return 2;
}

int reportOpenFailure(const char* image, const Common::IsoImage& iso) {
  std::fprintf(stderr, "isotool: %s: %s\n", image, iso.failure().c_str());
  return 1;
}

int list(const char* image, bool sizes) {
  Common::IsoImage iso{Common::string(image)};
  if (!iso.valid())
    return reportOpenFailure(image, iso);
  std::string out;
  for (const auto& entry : iso.pathMap) {
    if (sizes)
      out += (entry.second->isDirectory() ? std::string("-") : std::to_string(entry.second->dataLength)) + '\t';
    // A name may hold any byte; a terminal must not take it as a command.
    out += Common::printableText(entry.first.c_str(), entry.first.length());
    out += '\n';
    if (out.size() >= (1 << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  // Records can share their data: the total can be far more than the image.
  if (sizes)
    out += "total\t" + std::to_string(iso.totalFileBytes("")) + " bytes\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int extract(const char* image, const char* imagePath, const char* destination) {
  Common::IsoImage iso{Common::string(image)};
  if (!iso.valid())
    return reportOpenFailure(image, iso);
  iso.verbose = true;
  int result = iso.extract(Common::string(imagePath), Common::string(destination));
  std::fflush(stdout);
  return result;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "ls") == 0)
    return list(argv[2], false);
  if (argc == 4 && std::strcmp(argv[1], "ls") == 0 && std::strcmp(argv[2], "-l") == 0)
    return list(argv[3], true);
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0)
    return extract(argv[2], "/", argv[3]);
  if (argc == 5 && std::strcmp(argv[1], "extract") == 0)
    return extract(argv[2], argv[3], argv[4]);
  return usage();
}
