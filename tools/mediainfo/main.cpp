// mediainfo: shows what the wizard makes of a source medium.
//
//   mediainfo IMAGE_OR_DRIVE_LETTER
//
// Selects the ISO image (or the CD/DVD drive, given as "E", "E:" or "E:\") as
// the select-media page does, reads its media definition with the override
// beside the program, and prints one field=value line per value. For an
// image it then prints the file-system commands, one line each with their
// attributes in the order the command tree holds them.

#include <cstdio>
#include <cstring>
#include <string>

#include "common/iso/iso_image.h"
#include "media/source_media.h"
#include "platform/ascii.h"
#include "wizard/language_codes.h"

namespace {

const char* systemDefinitionLanguage() { return LanguageCodes::ofSystem().definition; }

bool isDriveLetter(const char* argument) {
  size_t n = std::strlen(argument);
  return Ascii::isLetter(argument[0]) &&
         (n == 1 || (argument[1] == ':' && (n == 2 || (n == 3 && (argument[2] == '\\' || argument[2] == '/')))));
}

void printValues(const SourceMedia& media) {
  const std::pair<const char*, std::string> values[] = {
      {"name", media.name},
      {"version", media.version},
      {"architecture", media.architecture},
      {"title", media.title},
      {"creation", media.creation},
      {"readme_file", media.readme_file},
      {"log_file", media.log_file},
      {"product_id", media.product_id},
      {"size_MB", std::to_string(media.size_MB)},
      {"display_size", media.display_size},
      {"multiboot_support", media.multiboot_support ? "true" : "false"},
      {"multiboot_directory", media.multiboot_directory},
      {"multiboot_config_filename", media.multiboot_config_filename},
      {"timeout_value", media.timeout_value},
      {"volume_label", media.volume_label},
  };
  for (const auto& value : values)
    std::printf("%s=%s\n", value.first, value.second.c_str());
}

void printCommands(SourceMedia& media) {
  Common::SharedPtr<Common::XmlNode> tree = media.LoadCommandFile();
  Common::SharedPtr<Common::XmlNode> commands = tree->getChild("filesystem_commands");
  for (const Common::SharedPtr<Common::XmlNode>& command : commands->getChildren()) {
    std::string line = command->getName().c_str();
    for (const auto& attribute : command->getAttributes())
      line += std::string(" ") + attribute.first.c_str() + "=" + attribute.second.c_str();
    std::printf("%s\n", line.c_str());
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fputs("usage: mediainfo IMAGE_OR_DRIVE_LETTER\n", stderr);
    return 2;
  }
  const char* source = argv[1];
  SourceMedia media(systemDefinitionLanguage);
  bool image = !isDriveLetter(source);
  if (image) {
    Common::IsoImage iso{Common::string(source)};
    if (!iso.valid()) {
      std::fprintf(stderr, "mediainfo: %s: %s\n", source, iso.failure().c_str());
      return 1;
    }
    media.SelectImage(iso);
  } else {
    media.SelectDrive(source[0]);
  }
  if (!media.IsSupported()) {
    std::fprintf(stderr, "mediainfo: %s: no %s\n", source, media.definitionPath.c_str());
    return 1;
  }
  media.LoadDefinition();
  printValues(media);
  if (image)
    printCommands(media);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
