// Reading the media definition file into SourceMedia's fields.

#include "media/source_media.h"
#include "platform/ascii.h"

#include "common/xml/vrx_xml_reader.h"
#include "media/temporary_file.h"
#include "platform/environment.h"
#include "platform/file_system.h"

#include <climits>
#include <cstring>
#include <memory>

namespace {

std::string textOf(const CVrxXMLNode* element) {
  const char* text = element ? element->GetElementText() : nullptr;
  return text ? text : "";
}

// Reads a decimal number the way the C runtime's atoi does: blanks skipped,
// an optional sign, digits up to the first other character, 0 without any.
// Values past the 32-bit range stop at its limit instead of wrapping.
uint32_t decimalValue(const char* text) {
  if (!text)
    return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative)
    value = -value;
  else if (value > INT_MAX)
    value = INT_MAX;
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

bool beginsWithYes(const std::string& text) {
  if (text.size() < 3)
    return false;
  const char* yes = "yes";
  for (int i = 0; i < 3; ++i) {
    if (Ascii::toLower(text[i]) != yes[i])
      return false;
  }
  return true;
}

} // namespace

bool SourceMedia::LoadDefinition() {
  bool result = ReadDefinitionFile(definitionPath);
  if (!product_id.empty()) {
    std::string overridePath = OverridePath(product_id);
    bool directory = false;
    if (!overridePath.empty() && Platform::fileAttributes(overridePath.c_str(), directory) && !directory)
      result = ReadDefinitionFile(overridePath);
  }
  return result;
}

bool SourceMedia::ReadDefinitionFile(const std::string& path) {
  const char* language = definitionLanguage_ ? definitionLanguage_() : nullptr;
  if (!language)
    language = "en";

  // The reader takes files on disk, so a definition inside an image is
  // written out to a temporary file first, and removed once read: nothing
  // reads it afterwards, and each run would otherwise leave one behind. A
  // copy that could not be written whole (a full temporary folder) is not
  // read: a cut definition would give wrong values, so it counts as a file
  // that cannot be read.
  std::string loadPath = path;
  std::string overrideMark = std::string("\\") + OverrideFolder + "\\";
  std::unique_ptr<TemporaryFile> copy;
  if (isImage && path.find(overrideMark) == std::string::npos) {
    Common::string bytes;
    if (!ReadImageDocument(path, bytes))
      return false;
    const bool deleteWhenDestroyed = true;
    copy = std::make_unique<TemporaryFile>("xml", deleteWhenDestroyed);
    loadPath = copy->path().c_str();
    if (loadPath.empty() || !copy->write(bytes.c_str(), bytes.length()))
      return false;
  }

  CVrxXMLReader reader;
  if (reader.LoadFile(loadPath.c_str()) != CVrxXMLReader::Ok)
    return false;
  ReadValues(reader, language);
  return true;
}

void SourceMedia::ReadValues(CVrxXMLReader& reader, const char* language) {
  CVrxXMLNode* definition = reader.FindChild(nullptr, "cd_definition");
  if (!definition)
    return;

  // Each field is reset just before its element is looked up, so a file that
  // lacks an element leaves that field empty rather than at an older value.
  name.clear();
  if (CVrxXMLNode* names = reader.FindChild(definition, "name")) {
    CVrxXMLNode* translation = reader.FindChild(names, "name_xlate", "lang", language);
    if (!translation)
      translation = reader.FindChild(names, "name_xlate", "lang", "en");
    name = textOf(translation);
  }

  version = textOf(reader.FindChild(definition, "version"));
  architecture = textOf(reader.FindChild(definition, "architecture"));
  title = name + " " + version;
  if (!architecture.empty())
    title += " " + architecture;

  creation.clear();
  if (CVrxXMLNode* scripts = reader.FindChild(definition, "scripts"))
    if (CVrxXMLNode* windows = reader.FindChild(scripts, "windows"))
      creation = CreationPath(textOf(reader.FindChild(windows, "creation")));

  CVrxXMLNode* readme = reader.FindChild(definition, "readme_file", "lang", language);
  if (!readme)
    readme = reader.FindChild(definition, "readme_file", "lang", "en");
  if (!readme)
    readme = reader.FindChild(definition, "readme_file");
  readme_file = AbsolutePath(textOf(readme));

  log_file = textOf(reader.FindChild(definition, "log_file"));
  product_id = textOf(reader.FindChild(definition, "product_id"));

  CVrxXMLNode* minimum = reader.FindChild(definition, "min_key_size");
  size_MB = minimum ? decimalValue(minimum->GetAttribute("size_MB")) : 0;
  const char* shown = minimum ? minimum->GetAttribute("display_size") : nullptr;
  display_size = shown ? shown : "";

  multiboot_support = beginsWithYes(textOf(reader.FindChild(definition, "multiboot_support")));
  multiboot_directory = textOf(reader.FindChild(definition, "multiboot_directory"));
  multiboot_config_filename = textOf(reader.FindChild(definition, "multiboot_config_filename"));

  CVrxXMLNode* timeout = reader.FindChild(definition, "timeout_value");
  timeout_value = timeout && timeout->GetElementText() ? timeout->GetElementText() : "0";

  volume_label = textOf(reader.FindChild(definition, "volume_label"));
}

// A path on the source: inside the image ("\" and the text), or on the drive
// ("L:\" and the text). No text, no path.
std::string SourceMedia::AbsolutePath(const std::string& text) const {
  if (text.empty())
    return std::string();
  if (isImage)
    return "\\" + text;
  // Without a drive there is no root to put the path under.
  if (driveLetter == '\0')
    return std::string();
  return std::string(1, driveLetter) + ":\\" + text;
}

// The creation script: the text with its environment variables expanded when
// that gives a path with a drive letter; otherwise the text as written, on
// the source drive.
std::string SourceMedia::CreationPath(const std::string& text) const {
  if (text.empty())
    return std::string();
  std::string expanded;
  // 260 bytes with the NUL, as much as a Windows path holds. A longer
  // expansion is not used: a cut-off path would name the wrong file.
  if (Platform::expandEnvironment(text.c_str(), expanded, 260) && expanded.size() > 1 && expanded[1] == ':')
    return expanded;
  if (isImage || driveLetter == '\0')
    return std::string();
  return std::string(1, driveLetter) + ":\\" + text;
}
