#include "common/xml/vrx_xml_reader.h"

#include "common/base/read_file.h"
#include "common/xml/vrx_xml_parse_state.h"
#include "common/xml/xml_document_limit.h"
#include "platform/ascii.h"
#include "platform/user_locale.h"

#include <climits>
#include <cstring>
#include <expat.h>

namespace {

// Entity expansion: a real definition expands a few predefined references
// and nothing more. Past the size we read documents up to, the parser stops
// a document whose expanded text grows past ten times the bytes it has read,
// so a short file of nested entities cannot hand us megabytes of text.
void boundEntityExpansion(XML_Parser parser) {
#if defined(XML_DTD) && (XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 4))
  XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, MaxXmlDocumentBytes);
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, 10.0f);
#else
  (void)parser;
#endif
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
  Common::string bytes;
  switch (Common::Filesystem::readFileUpTo(Common::string(path), MaxXmlDocumentBytes, bytes)) {
  case Common::Filesystem::BoundedRead::Done:
    break;
  case Common::Filesystem::BoundedRead::NotOpened:
    return CannotOpen;
  case Common::Filesystem::BoundedRead::TooLarge:
  case Common::Filesystem::BoundedRead::ReadFailed:
    return CannotRead;
  }
  if (!Parse(bytes.c_str(), bytes.length()))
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
  boundEntityExpansion(parser);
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
