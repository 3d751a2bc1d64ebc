#pragma once
// Images for the checks of the names a key cannot take: every name stored
// byte for byte as given, which the usual tools will not do (they put "_"
// for the characters Joliet forbids), with a definition whose file-system
// commands a test chooses.

#include "tests/support/iso_builder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace WizardBench {

// The definition's product id and the folder its image goes in on a key
// that holds several.
inline const std::string namesProduct = "tarnwick-wizard-names";
inline const std::string namesFolder = "imgN";

// Writes the image at `path`: each of `paths` is a file holding its own path,
// or a folder where it ends in "/"; the folders on the way are made as
// written ("A/x" and "a/y" give two folders). `commands` go inside the
// definition's filesystem_commands element.
inline std::string makeNamesImage(const std::filesystem::path& path, const std::vector<std::string>& paths,
                                  const std::string& commands = "") {
  using TestSupport::IsoBuilder;
  IsoBuilder iso;
  const auto usb = iso.directory(IsoBuilder::Root, "usb");
  iso.file(usb, "usbcreator.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cd_definition>\n"
           "  <name><name_xlate lang=\"en\">Names Test</name_xlate></name>\n  <version>1.0</version>\n"
           "  <product_id>" +
               namesProduct +
               "</product_id>\n  <min_key_size size_MB=\"1\" display_size=\"1 MB\"/>\n"
               "  <multiboot_support>yes</multiboot_support>\n  <multiboot_directory>" +
               namesFolder +
               "</multiboot_directory>\n  <multiboot_config_filename>names.cfg</multiboot_config_filename>\n"
               "  <filesystem_commands>" +
               commands + "</filesystem_commands>\n</cd_definition>\n");
  std::map<std::string, IsoBuilder::Entry> folders{{"", IsoBuilder::Root}};
  for (const std::string& entry : paths) {
    IsoBuilder::Entry parent = IsoBuilder::Root;
    std::size_t start = 0;
    for (std::size_t slash; (slash = entry.find('/', start)) != std::string::npos; start = slash + 1) {
      const std::string folder = entry.substr(0, slash);
      auto made = folders.find(folder);
      if (made == folders.end())
        made = folders.emplace(folder, iso.directory(parent, entry.substr(start, slash - start))).first;
      parent = made->second;
    }
    if (start < entry.size())
      iso.file(parent, entry.substr(start), entry + "\n");
  }
  return iso.save(path);
}

} // namespace WizardBench
