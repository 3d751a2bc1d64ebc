#pragma once
// What the Expat handlers of CVrxXMLReader share during one parse, and the
// handlers themselves. It lives only for the parse.

#include <expat.h>
#include <memory>

#include "common/xml/vrx_xml_node.h"

class VrxXmlParseState {
public:
  explicit VrxXmlParseState(CVrxXMLNode* root);

  // Sets this state as the parser's user data and installs every handler.
  static void install(XML_Parser parser, VrxXmlParseState& state);

private:
  static void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes);
  static void XMLCALL endElement(void* data, const XML_Char* name);
  static void XMLCALL startCdata(void* data);
  static void XMLCALL endCdata(void* data);
  static void XMLCALL characters(void* data, const XML_Char* bytes, int count);

  void moveToParent();

  CVrxXMLNode* current_;
  bool collecting_;
  bool inCdata_;
  CVrxXMLNode* lastText_;
  bool firstPiece_;
  // The first text after a start tag goes in as the element's value only when
  // the element has no first child yet. Otherwise it belongs to no tree, yet
  // later pieces may still be added to it; we own it until the next one.
  std::unique_ptr<CVrxXMLNode> unlinkedText_;
};
