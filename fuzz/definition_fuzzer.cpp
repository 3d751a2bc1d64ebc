// A media definition of arbitrary bytes, in whatever encoding it declares:
// the element-tree reader loads it and every node is visited, then the
// definition is read into a source's values with every look-up that makes,
// in English or Japanese.
#include <cstdint>
#include <cstring>

#include "common/xml/vrx_xml_reader.h"
#include "fuzz/support/scratch.h"
#include "media/source_media.h"

namespace {

const char* english() { return "en"; }
const char* japanese() { return "ja"; }

size_t visit(const CVrxXMLNode* node) {
  size_t seen = 0;
  for (; node; node = node->GetNextSibling()) {
    seen += std::strlen(node->GetName());
    if (const char* text = node->GetText())
      seen += std::strlen(text);
    if (const char* value = node->GetAttribute("lang"))
      seen += std::strlen(value);
    if (const char* value = node->GetElementText())
      seen += std::strlen(value);
    seen += visit(node->GetFirstChild());
  }
  return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzSupport::writeFile("usbcreator.xml", data, size);
  CVrxXMLReader reader;
  size_t seen = 0;
  if (reader.LoadFile(path.c_str()) == CVrxXMLReader::Ok)
    seen = visit(reader.GetRoot());

  // Made once: a source's construction is far slower than a read, and each
  // read sets every value it looks up.
  static SourceMedia* inEnglish = new SourceMedia(english);
  static SourceMedia* inJapanese = new SourceMedia(japanese);
  SourceMedia& media = size % 2 ? *inJapanese : *inEnglish;
  media.SelectDrive('E');
  media.ReadDefinitionFile(path);
  seen += media.title.size() + media.readme_file.size() + media.creation.size();
  return seen == static_cast<size_t>(-1) ? 1 : 0;
}
