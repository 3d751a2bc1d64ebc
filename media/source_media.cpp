/*
 * Switches the source between a drive and an image and answers whether files exist on it.
 * Selecting sets isImage, driveLetter and definitionPath together, and the later checks follow
 * isImage to look either inside the image or on the host's file system. Select a source before
 * asking IsSupported, since definitionPath starts empty.
 */
#include "media/source_media.h"

#include "common/xml/xml_document_limit.h"
#include "platform/ascii.h"
#include "platform/file_system.h"

SourceMedia::SourceMedia(LanguageQuery definitionLanguage)
    : isOpticalDrive(), isImage(false), driveLetter('\0'), size_MB(0), multiboot_support(false),
      image(Common::string()), scriptProcessId(0), definitionLanguage_(definitionLanguage) {}

SourceMedia::~SourceMedia() = default;

bool SourceMedia::SelectDrive(char letter) {
  isImage = false;
  driveLetter = Ascii::toUpper(letter);
  definitionPath = std::string(1, driveLetter) + ":" + DefinitionFile;
  return true;
}

bool SourceMedia::SelectImage(const Common::IsoImage& selected) {
  isImage = true;
  image = selected;
  driveLetter = '\0';
  definitionPath = DefinitionFile;
  return true;
}

bool SourceMedia::IsSupported() { return ExistsOnSource(definitionPath); }

bool SourceMedia::HasReadme() { return ExistsOnSource(readme_file); }

bool SourceMedia::ExistsOnSource(const std::string& path) {
  if (isImage)
    return image.isFile(Common::string(path.c_str()));
  bool directory = false;
  // An empty path, such as readme_file when the definition names none, counts as absent; directory
  // is read only after the attributes call succeeded.
  return !path.empty() && Platform::fileAttributes(path.c_str(), directory) && !directory;
}

bool SourceMedia::ReadImageDocument(const std::string& path, Common::string& out) {
  // The size is the record's word, so a file too large for a document is
  // refused before any of its bytes are read.
  const Common::IsoDirectoryRecord* record = image.find(Common::string(path.c_str()));
  if (!record || record->dataLength > MaxXmlDocumentBytes)
    return false;
  return image.readRecord(*record, out);
}
