// The definition document read as a command tree (its filesystem_commands),
// and where override files live.

#include "media/source_media.h"

#include "common/base/read_file.h"
#include "common/copy/filesystem.h"
#include "common/xml/parse_xml.h"
#include "common/xml/xml_document_limit.h"
#include "platform/program_directory.h"
#include "platform/reserved_device_name.h"

std::string SourceMedia::OverridePath(const std::string& productId) {
  // The id comes from the medium. It may only name a file inside the override
  // folder: with a separator or a drive colon it could point anywhere on the
  // machine, so such an id has no override file. Nor has an id that is a
  // device's name ("CON", "aux.x"): on Windows its file is the device.
  if (productId.empty() || productId.find_first_of("\\/:") != std::string::npos ||
      productId.find('\0') != std::string::npos || Platform::isReservedDeviceName(productId.c_str(), productId.size()))
    return std::string();
  return Platform::programDirectory() + "\\" + OverrideFolder + "\\" + productId + ".xml";
}

Common::SharedPtr<Common::XmlNode> SourceMedia::LoadCommandFile(const std::string& path) {
  // Only image sources carry commands; for a drive the image is not open and
  // nothing is read, which gives the empty tree.
  Common::string text;
  ReadImageDocument(path.empty() ? DefinitionFile : path, text);
  Common::SharedPtr<Common::XmlNode> tree(new Common::XmlNode("root"));
  Common::parseXml(text, tree);

  if (tree->hasChild("product_id")) {
    // The product id as this reader gives it: everything up to the next "<",
    // blanks included.
    Common::string productId = tree->getChild("product_id")->getText();
    Common::string overridePath(OverridePath(productId.c_str()).c_str());
    if (!overridePath.empty() && Common::Filesystem::isFile(overridePath)) {
      // An override that cannot be read, or is too large to be one, replaces
      // the commands with none, as an empty file would.
      Common::string overrideText;
      Common::Filesystem::readFileUpTo(overridePath, MaxXmlDocumentBytes, overrideText);
      Common::SharedPtr<Common::XmlNode> replacement(new Common::XmlNode("root"));
      Common::parseXml(overrideText, replacement);
      tree = replacement;
    }
  }
  return tree;
}
