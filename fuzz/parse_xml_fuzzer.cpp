// The text reader on arbitrary text, then the look-ups the commands make: the
// product id, and each command with its attributes.
#include <cstdint>

#include "common/xml/parse_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Common::SharedPtr<Common::XmlNode> tree(new Common::XmlNode("root"));
  Common::parseXml(Common::string(reinterpret_cast<const char*>(data), size), tree);
  uint64_t seen = tree->getChild("product_id")->getText().length();
  Common::SharedPtr<Common::XmlNode> commands = tree->getChild("filesystem_commands");
  for (const Common::SharedPtr<Common::XmlNode>& command : commands->getChildren()) {
    seen += command->getName().length();
    for (const char* attribute : {"source", "destination", "target", "type"})
      seen += command->getAttribute(attribute).length();
    for (const auto& attribute : command->getAttributes())
      seen += attribute.first.length() + attribute.second.length();
  }
  return seen == static_cast<uint64_t>(-1) ? 1 : 0;
}
