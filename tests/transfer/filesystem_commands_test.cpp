// The commands carried out on a real directory reached by a drive letter.
#include "transfer/filesystem_commands.h"

#include "common/xml/parse_xml.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

Common::SharedPtr<Common::XmlNode> commandTree(const std::string& commands) {
  const std::string text = "<media_def><filesystem_commands>" + commands + "</filesystem_commands></media_def>";
  Common::SharedPtr<Common::XmlNode> tree(new Common::XmlNode("root"));
  Common::parseXml(Common::string(text.data(), text.size()), tree);
  return tree;
}

} // namespace

// A NUL in a path from the medium ends the name where the system reads it:
// the delete below used to remove "isolinux/" and everything under it, the
// tree walk finding the same folder below itself until the stack ran out,
// and the copy would have taken "readme.txt" for the name it cut. Such a
// command is skipped; its neighbours are carried out.
TEST(FilesystemCommands, APathWithANulIsSkipped) {
  TestSupport::TestDrive key;
  key.write("/img/isolinux/boot/vmlinuz", "kernel");
  key.write("/img/readme.txt", "readme");
  const auto tree = commandTree("<delete target=\"isolinux/\0boot\"/>"s +
                                "<copy source=\"readme.txt\0.cfg\" destination=\"copied.txt\"/>"s +
                                "<copy source=\"readme.txt\" destination=\"kept.txt\"/>");
  ASSERT_EQ(tree->getChild("filesystem_commands")->getChildren().size(), 3u);

  FilesystemCommands::carryOut(*tree, key.path("/img/"));

  EXPECT_EQ(TestSupport::readWholeFile(key.host("/img/isolinux/boot/vmlinuz")), "kernel");
  EXPECT_FALSE(std::filesystem::exists(key.host("/img/copied.txt")));
  EXPECT_EQ(TestSupport::readWholeFile(key.host("/img/kept.txt")), "readme");
}

// A copy into itself is skipped: the image's root or a folder copied into a
// folder below it found its own copy among its entries and went on copying
// it, deeper each time, until the paths grew too long; a file copied onto
// itself was emptied before it was read. The commands around them are
// carried out.
TEST(FilesystemCommands, ACopyIntoItselfIsSkipped) {
  TestSupport::TestDrive key;
  key.write("/img/isolinux/isolinux.cfg", "menu");
  key.write("/img/readme.txt", "readme");
  const auto tree = commandTree("<copy source=\"./\" destination=\"all\"/>"
                                "<move source=\"isolinux\" destination=\"ISOLINUX/inner\"/>"
                                "<copy source=\"readme.txt\" destination=\"readme.txt\"/>"
                                "<copy source=\"isolinux\" destination=\"syslinux\"/>");

  FilesystemCommands::carryOut(*tree, key.path("/img/"));

  EXPECT_FALSE(std::filesystem::exists(key.host("/img/all")));
  EXPECT_FALSE(std::filesystem::exists(key.host("/img/isolinux/inner")));
  EXPECT_EQ(TestSupport::readWholeFile(key.host("/img/isolinux/isolinux.cfg")), "menu");
  EXPECT_EQ(TestSupport::readWholeFile(key.host("/img/readme.txt")), "readme");
  EXPECT_EQ(TestSupport::readWholeFile(key.host("/img/syslinux/isolinux.cfg")), "menu");
}
