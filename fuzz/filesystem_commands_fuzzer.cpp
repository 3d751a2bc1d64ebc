// A command file of arbitrary text carried out on a key made in the work
// directory, as the transfer does after extracting an image into the key's
// second image directory. Whatever the commands say, only that directory
// may change: the rest of the key (another image, the boot menu) and
// everything beside the key are compared before and after every input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/xml/parse_xml.h"
#include "fuzz/support/scratch.h"
#include "platform/drive_table.h"
#include "transfer/filesystem_commands.h"

namespace fs = std::filesystem;

namespace {

// Each copy may double the image's files, so a handful of commands is all
// an input may carry: past that an input measures the disk, not our code.
constexpr size_t MaxCommands = 8;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct Key {
  fs::path work = FuzzSupport::workDirectory();
  fs::path key = work / "key";
  fs::path image = key / "img2";

  Key() {
    fs::create_directories(work / "table");
    fs::create_symlink(key, work / "table" / "k:");
    Platform::setDriveTableLocation((work / "table").string());
    writeText(key / "syslinux.cfg", "MENU TITLE key\n");
    writeText(key / "img1" / "isolinux.cfg", "first image\n");
    writeText(work / "beside.txt", "not on the key\n");
  }

  // The image as extraction leaves it, before its commands.
  void extractImage() const {
    std::error_code ignored;
    fs::remove_all(image, ignored);
    writeText(image / "readme.txt", "readme\n");
    writeText(image / "isolinux" / "isolinux.cfg", "DEFAULT linux\n");
    writeText(image / "isolinux" / "boot" / "vmlinuz", std::string(300, 'k'));
    fs::create_directories(image / "empty");
  }

  // Everything under the work directory but the image: names, kinds, link
  // targets and file contents.
  std::map<std::string, std::string> outsideTheImage() const {
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(work); it != fs::recursive_directory_iterator(); ++it) {
      if (it->path() == image) {
        it.disable_recursion_pending();
        continue;
      }
      const std::string name = it->path().lexically_relative(work).string();
      if (it->is_symlink()) {
        seen[name] = "link " + fs::read_symlink(it->path()).string();
      } else if (it->is_directory()) {
        seen[name] = "directory";
      } else {
        std::ostringstream bytes;
        bytes << std::ifstream(it->path(), std::ios::binary).rdbuf();
        seen[name] = "file " + bytes.str();
      }
    }
    return seen;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Common::SharedPtr<Common::XmlNode> tree(new Common::XmlNode("root"));
  Common::parseXml(Common::string(reinterpret_cast<const char*>(data), size), tree);
  if (tree->getChild("filesystem_commands")->getChildren().size() > MaxCommands)
    return -1; // not kept in the corpus

  static const Key* key = new Key;
  static const std::map<std::string, std::string> before = key->outsideTheImage();
  key->extractImage();
  FilesystemCommands::carryOut(*tree, "K:/img2/");
  if (key->outsideTheImage() != before)
    std::abort();
  return 0;
}
