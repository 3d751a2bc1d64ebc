#pragma once
// The names an image would give the files and folders on a key, checked
// before the key is touched: a FAT key cannot hold every name an image can,
// and takes two names that differ only in case for one.

#include <string>
#include <vector>

#include "common/iso/iso_image.h"

struct ImageNames {
  // Two entries of one folder that the key would take for one, as image
  // paths ("/case/Name.txt", "/case/name.txt"; a folder's ends in "/"). The
  // first is the one the image's own lookup finds.
  struct Clash {
    std::string first;
    std::string second;
  };

  // The image path of the first name, in path order, that is no name for a
  // file on the key (Common::Filesystem::isPlainKeyName); empty when every name is one.
  std::string unfitName;
  // Every such pair, in path order.
  std::vector<Clash> clashes;

  static ImageNames Check(const Common::IsoImage& image);
};
