#pragma once
// The source of one run: a CD/DVD drive, known by its letter, or an opened ISO
// image; and the values of the media definition file it carries. The wizard
// keeps one for its whole life; choosing another source re-targets it, and
// the values stay until the next LoadDefinition.

#include <cstdint>
#include <string>

#include "common/base/shared_ptr.h"
#include "common/base/string.h"
#include "common/iso/iso_image.h"
#include "common/xml/xml_node.h"
#include "media/readme_viewer.h"

class CVrxXMLReader;

class SourceMedia {
public:
  // Where a supported medium keeps its definition, and the folder beside the
  // program whose files replace it.
  static constexpr const char* DefinitionFile = "\\usb\\usbcreator.xml";
  static constexpr const char* OverrideFolder = "override";

  // The language a definition's product name and readme are read in ("en",
  // "ja", ...), asked anew for every file read. Without one, English.
  using LanguageQuery = const char* (*)();

  explicit SourceMedia(LanguageQuery definitionLanguage = nullptr);
  ~SourceMedia();
  SourceMedia(const SourceMedia&) = delete;
  SourceMedia& operator=(const SourceMedia&) = delete;

  void SetLanguageQuery(LanguageQuery definitionLanguage) { definitionLanguage_ = definitionLanguage; }

  // Re-target at a drive (letter in any case) or at an image. Always true;
  // the definition values are not touched.
  bool SelectDrive(char letter);
  bool SelectImage(const Common::IsoImage& image);
  // The definition file / the readme exists on the source (as a file, not a
  // directory).
  bool IsSupported();
  bool HasReadme();
  // Opens the readme in the viewer (from an image, through a temporary text
  // file); false, after showing the system's reason, when it did not start.
  bool ViewReadme(ReadmeViewer& viewer);

  // Reads the source's definition, then the override file named after its
  // product_id when there is one. The fields are what callers look at.
  bool LoadDefinition();
  // Reads one definition file into the fields. False, with nothing changed,
  // when the file cannot be loaded; true when it loads, even without a
  // cd_definition element (then nothing changes either).
  bool ReadDefinitionFile(const std::string& path);
  // The document read as a command tree, from the image (an empty path is the
  // definition file), or the override file's tree in its place. Never null; an
  // element with no name and no children when nothing could be read.
  Common::SharedPtr<Common::XmlNode> LoadCommandFile(const std::string& path = std::string());

  // Marks the CD/DVD drive letters in isOpticalDrive (all 26 rewritten).
  // Always true.
  bool FindDrives();
  // The volume label of the selected drive, for the source list.
  std::string VolumeName();
  // Bytes in use on a drive's volume; 0 when it cannot be asked.
  int64_t UsedBytes(char letter);

  // The override file for a product: in the override folder beside the
  // program. Empty for an id that is not a plain file name.
  static std::string OverridePath(const std::string& productId);

  std::string definitionPath;
  bool isOpticalDrive[26];
  bool isImage;
  char driveLetter; // NUL for an image
  std::string title;
  std::string name;
  std::string version;
  std::string architecture;
  std::string creation;
  std::string readme_file;
  std::string log_file;
  std::string product_id;
  std::string display_size;
  uint32_t size_MB;
  bool multiboot_support;
  std::string multiboot_directory;
  std::string multiboot_config_filename;
  std::string timeout_value;
  std::string volume_label;
  Common::IsoImage image;
  // Written by the transfer while the creation script runs, read by cancel.
  uint32_t scriptProcessId;

private:
  // True when the path exists on the source (inside the image for an image
  // source) and is not a directory.
  bool ExistsOnSource(const std::string& path);
  // A definition or command file inside the image, whole; false when it is
  // not there, cannot be read, or is larger than any real one could be.
  bool ReadImageDocument(const std::string& path, Common::string& out);
  void ReadValues(CVrxXMLReader& reader, const char* language);
  std::string AbsolutePath(const std::string& text) const;
  std::string CreationPath(const std::string& text) const;

  LanguageQuery definitionLanguage_;
};
