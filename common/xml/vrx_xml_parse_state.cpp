/*
 * Turns Expat's callbacks into a tree below the given root. current_ is the node being filled: it
 * moves down at a start tag or CDATA start and back up at the end, while collecting_ and
 * firstPiece_ decide whether character data becomes a value. The parser keeps a bare pointer to
 * the state, so install must run before parsing and the state must outlast it.
 */
#include "common/xml/vrx_xml_parse_state.h"

#include "common/xml/shift_jis_encoding.h"

namespace {

bool startsWithSpace(const XML_Char* bytes, int count) {
  if (count <= 0)
    return false;
  char c = bytes[0];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

VrxXmlParseState::VrxXmlParseState(CVrxXMLNode* root)
    : current_(root), collecting_(true), inCdata_(false), lastText_(nullptr), firstPiece_(true) {}

void VrxXmlParseState::install(XML_Parser parser, VrxXmlParseState& state) {
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, startElement, endElement);
  XML_SetCharacterDataHandler(parser, characters);
  XML_SetCdataSectionHandler(parser, startCdata, endCdata);
  XML_SetUnknownEncodingHandler(parser, ShiftJisEncoding::handler, nullptr);
}

// The root has no parent, so current_ stays on it rather than becoming null.
void VrxXmlParseState::moveToParent() {
  if (current_->GetParent())
    current_ = current_->GetParent();
}

void XMLCALL VrxXmlParseState::startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  VrxXmlParseState& state = *static_cast<VrxXmlParseState*>(data);
  state.collecting_ = true;
  state.firstPiece_ = true;
  CVrxXMLNode* element = new CVrxXMLNode(CVrxXMLNode::Element, name, attributes);
  state.current_->LinkChild(element);
  state.current_ = element;
}

void XMLCALL VrxXmlParseState::endElement(void* data, const XML_Char*) {
  static_cast<VrxXmlParseState*>(data)->moveToParent();
}

void XMLCALL VrxXmlParseState::startCdata(void* data) {
  VrxXmlParseState& state = *static_cast<VrxXmlParseState*>(data);
  state.collecting_ = true;
  state.inCdata_ = true;
  CVrxXMLNode* section = new CVrxXMLNode(CVrxXMLNode::Text, "#CDATA");
  state.current_->LinkChild(section);
  state.current_ = section;
}

void XMLCALL VrxXmlParseState::endCdata(void* data) {
  VrxXmlParseState& state = *static_cast<VrxXmlParseState*>(data);
  // Text after the section is dropped until the next start tag or section.
  state.collecting_ = false;
  state.inCdata_ = false;
  state.moveToParent();
}

// Expat hands text over in pieces: each run up to a line end or markup, each
// line end alone, each reference's replacement alone. A value is the first
// piece right after its start tag plus the later pieces that do not begin
// with white space, so indentation and line ends never become part of it.
void XMLCALL VrxXmlParseState::characters(void* data, const XML_Char* bytes, int count) {
  VrxXmlParseState& state = *static_cast<VrxXmlParseState*>(data);
  if (count < 0)
    return;
  if (state.inCdata_) {
    state.current_->AppendText(bytes, static_cast<size_t>(count));
    return;
  }
  if (!state.collecting_)
    return;
  if (state.firstPiece_) {
    if (startsWithSpace(bytes, count)) {
      // A value that opens with white space is lost whole, not trimmed: characters takes nothing
      // more until a start tag or CDATA section.
      state.collecting_ = false;
      return;
    }
    CVrxXMLNode* text = new CVrxXMLNode(CVrxXMLNode::Text, "#TEXT");
    text->SetText(bytes, static_cast<size_t>(count));
    // When an empty b closes inside a, firstPiece_ is still set; text that follows arrives here
    // with a already holding b, and so stays out of the tree. Either reset may free the node
    // lastText_ points to, so lastText_ must be replaced right after.
    if (state.current_->LinkAsOnlyFirstChild(text))
      state.unlinkedText_.reset();
    else
      state.unlinkedText_.reset(text);
    state.lastText_ = text;
    state.firstPiece_ = false;
    return;
  }
  // The pieces "one", line end, "two" give "onetwo"; an indented "  two" would be dropped.
  if (startsWithSpace(bytes, count) || !state.lastText_)
    return;
  state.lastText_->AppendText(bytes, static_cast<size_t>(count));
}
