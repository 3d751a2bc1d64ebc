// Images made to hurt the reader: built byte by byte, since the usual tools
// refuse to make them.
#include "common/iso/iso_image.h"
#include "common/iso/iso_reader.h"
#include "tests/support/iso_builder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using Common::IsoImage;
using TestSupport::IsoBuilder;
using TestSupport::TempDir;

namespace {

std::string text(const Common::string& s) { return std::string(s.c_str(), s.length()); }

// A chain of directories, each named by 200 bytes (as long as a primary
// tree's record allows), with `files` files of 200-byte names at its bottom:
// each of those files' paths is about 40 KB. Only the last file has data, so
// the image stays small.
std::string deepChain(const TempDir& dir, int files, std::string& deepestFile) {
  IsoBuilder iso(false);
  IsoBuilder::Entry parent = IsoBuilder::Root;
  std::string path;
  for (int level = 0; level < 200; ++level) {
    std::string name(200, static_cast<char>('a' + level % 26));
    parent = iso.directory(parent, name);
    path += name + "/";
  }
  for (int i = 0; i < files; ++i) {
    std::string name = std::string(196, 'f') + std::to_string(1000 + i);
    iso.file(parent, name, i + 1 == files ? "file " + std::to_string(i) : "");
    deepestFile = path + name;
  }
  return iso.save(dir.path() / ("chain" + std::to_string(files) + ".iso"));
}

} // namespace

TEST(HostileImage, DeepChainsOfLongNamesAreRefusedBeforeTheirPathsAreBuilt) {
  TempDir dir;
  std::string deepest;
  // A sound tree this deep still opens.
  IsoImage few(deepChain(dir, 10, deepest).c_str());
  ASSERT_TRUE(few.valid()) << few.reason();
  Common::string content;
  ASSERT_TRUE(few.readFile(deepest.c_str(), content));
  EXPECT_EQ(text(content), "file 9");

  // 12,000 such paths, in an image of 3 MB, would take 480 MB.
  IsoImage many(deepChain(dir, 12000, deepest).c_str());
  EXPECT_FALSE(many.valid());
  EXPECT_EQ(many.reason(),
            "the paths of the image add up to more than " + std::to_string(Common::IsoReader::MaxPathBytes) + " bytes");
  EXPECT_TRUE(many.pathMap.empty());
}
