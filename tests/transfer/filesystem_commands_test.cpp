// The commands carried out on a real directory reached by a drive letter.
#include "transfer/filesystem_commands.h"

#include "common/iso/iso_image.h"
#include "common/xml/parse_xml.h"
#include "tests/support/fixtures.h"
#include "tests/support/iso_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"
#include "transfer/key_verification.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// What the commands wrote is known file by file, with the image's file each
// holds, so a check of the key after them reads exactly those back: a copy
// over a file the image already held, a copy of a file an earlier command
// wrote, a folder copied and then partly moved and deleted.
TEST(FilesystemCommands, WhatTheyWroteIsReadBackAgainstTheImage) {
  TestSupport::TempDir dir;
  TestSupport::IsoBuilder iso;
  iso.file(TestSupport::IsoBuilder::Root, "menu.cfg", std::string(9000, 'm'));
  iso.file(TestSupport::IsoBuilder::Root, "short.cfg", "short menu\n");
  const auto boot = iso.directory(TestSupport::IsoBuilder::Root, "boot");
  iso.file(boot, "kernel", "kernel bytes");
  iso.file(boot, "initrd", "initrd bytes");
  const std::filesystem::path imagePath = dir.path() / "image.iso";
  iso.save(imagePath);
  Common::IsoImage image(Common::string(imagePath.string().c_str()));
  ASSERT_TRUE(image.valid()) << image.failure();

  TestSupport::TestDrive key;
  const std::string root = key.path("/img/");
  ASSERT_EQ(image.extract("/", root.c_str()), Common::Filesystem::Ok);
  const auto tree = commandTree("<copy source=\"short.cfg\" destination=\"menu.cfg\"/>"
                                "<copy source=\"menu.cfg\" destination=\"again.cfg\"/>"
                                "<copy source=\"boot\" destination=\"BOOT2\"/>"
                                "<move source=\"BOOT2\\kernel\" destination=\"vmlinuz\"/>"
                                "<delete target=\"BOOT2\"/>");
  CommandOutput written(root);
  FilesystemCommands::carryOut(*tree, root, &written);

  std::vector<std::pair<std::string, std::string>> files;
  for (const CommandOutput::File& file : written.files())
    files.emplace_back(file.keyPath, file.imagePath);
  EXPECT_EQ(files, (std::vector<std::pair<std::string, std::string>>{
                       {"again.cfg", "short.cfg"}, {"menu.cfg", "short.cfg"}, {"vmlinuz", "boot/kernel"}}));
  EXPECT_TRUE(verifyCommandOutput(image, root, written.files(), nullptr).same);

  // A file the key's file system lost after its copy is found.
  key.write("/img/again.cfg", "short");
  const VerificationOutcome outcome = verifyCommandOutput(image, root, written.files(), nullptr);
  EXPECT_FALSE(outcome.same);
  EXPECT_EQ(outcome.difference, VerificationOutcome::Difference::KeyFileShorter);
  EXPECT_EQ(outcome.differingFile, root + "again.cfg");
}
