#include "common/xml/vrx_xml_reader.h"

#include "common/xml/vrx_xml_parse_state.h"
#include "platform/ascii.h"
#include "platform/file_system.h"
#include "platform/user_locale.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <expat.h>
#include <string>

namespace {

// The file's size, then that many bytes; a file that turns out shorter than
// its size is a read failure rather than half a document.
bool readWhole(Platform::File* file, std::string& out) {
  int64_t size = Platform::fileLength(file);
  // Expat takes one int-sized buffer; nothing near that size is a definition.
  if (size < 0 || size > INT_MAX)
    return false;
  out.assign(static_cast<size_t>(size), '\0');
  size_t done = 0;
  while (done < out.size()) {
    int64_t n = Platform::readFile(file, &out[done], out.size() - done);
    if (n <= 0)
      return false;
    done += static_cast<uint64_t>(n);
  }
  return true;
}

} // namespace

CVrxXMLReader::CVrxXMLReader() : root_(nullptr), encoding_(nullptr), loaded_(false) { Reset(); }

CVrxXMLReader::~CVrxXMLReader() {
  delete root_;
  delete[] encoding_;
}

void CVrxXMLReader::Reset() {
  if (loaded_ || root_) {
    delete root_;
    root_ = nullptr;
    delete[] encoding_;
    encoding_ = nullptr;
    loaded_ = false;
  }
  root_ = new CVrxXMLNode(CVrxXMLNode::Element, "#DOCROOT");
  Platform::useUserDefaultLocale();
}

int CVrxXMLReader::LoadFile(const char* path) {
  Reset();
  if (!root_)
    return NoRoot;
  Platform::File* file = Platform::openFile(path, Platform::OpenMode::Read);
  if (!file)
    return CannotOpen;
  std::string bytes;
  bool read = readWhole(file, bytes);
  Platform::closeFile(file);
  if (!read)
    return CannotRead;
  if (!Parse(bytes.data(), bytes.size()))
    return NotWellFormed;
  loaded_ = true;
  return Ok;
}

bool CVrxXMLReader::Parse(const char* buffer, size_t size) {
  // Expat takes the length as an int.
  if (!root_ || size > static_cast<size_t>(INT_MAX))
    return false;
  XML_Parser parser = XML_ParserCreate(encoding_);
  if (!parser)
    return false;
  VrxXmlParseState state(root_);
  VrxXmlParseState::install(parser, state);
  bool parsed = XML_Parse(parser, buffer, static_cast<int>(size), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed;
}

CVrxXMLNode* CVrxXMLReader::FindChild(CVrxXMLNode* node, const char* name, const char* attrName,
                                      const char* attrValue) const {
  if (!loaded_)
    return nullptr;
  if (!node)
    node = root_;
  for (CVrxXMLNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (std::strcmp(child->GetName(), name) != 0)
      continue;
    if (!attrName || !attrValue)
      return child;
    const char* value = child->GetAttribute(attrName);
    if (!value)
      return nullptr;
    if (Ascii::equalIgnoringCase(value, attrValue))
      return child;
  }
  return nullptr;
}
