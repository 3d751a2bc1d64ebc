#include "common/xml/parse_xml.h"

#include <cstring>
#include <string>

namespace Common {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes of `s` from `from` up to, not including, `to`, clamped to the
// string; an empty or reversed range gives the empty string.
string part(const string& s, uint64_t from, uint64_t to) {
  if (to > s.length())
    to = s.length();
  if (from >= to)
    return string();
  return string(s.c_str() + from, to - from);
}

// Whether the first `kept` bytes of `text` end with `tail`.
bool keptEndsWith(const std::string& text, size_t kept, const char* tail, size_t tailLength) {
  return kept >= tailLength && text.compare(kept - tailLength, tailLength, tail, tailLength) == 0;
}

// Each cut below is one pass over the text that moves what stays towards its
// start, in place: what is kept never runs ahead of what is read. Cut one at
// a time from a copy of the whole document, a file of many short comments
// or markers costs the square of its length.

// Comments, each from its "<!--" to the first "-->" that follows the "<!" (so
// "<!-->" is a whole comment), one never closed to the end of the text. A
// "<!--" that the cut itself brings together opens a comment too: an opening
// is looked for in what is kept, as it grows.
void cutComments(std::string& text) {
  size_t kept = 0;
  size_t i = 0;
  while (i < text.size()) {
    text[kept++] = text[i++];
    if (!keptEndsWith(text, kept, "<!--", 4))
      continue;
    kept -= 4;
    if (i < text.size() && text[i] == '>') {
      i += 1;
    } else if (i + 1 < text.size() && text[i] == '-' && text[i + 1] == '>') {
      i += 2;
    } else {
      size_t close = text.find("-->", i);
      i = close == std::string::npos ? text.size() : close + 3;
    }
  }
  text.resize(kept);
}

// Every `marker`, looked for from where the last one was cut: a marker that
// the cut brings together is cut too when it begins there or later.
void cutMarker(std::string& text, const char* marker) {
  const size_t length = std::strlen(marker);
  size_t kept = 0;
  size_t lastCut = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    text[kept++] = text[i];
    if (kept >= lastCut + length && keptEndsWith(text, kept, marker, length)) {
      kept -= length;
      lastCut = kept;
    }
  }
  text.resize(kept);
}

// The declaration, up to the first "?>" anywhere; then comments; then CDATA
// markers, the section's text staying in place.
string cutDeclarationCommentsAndCdata(const string& text) {
  std::string work(text.c_str(), text.length());
  size_t declarationEnd = work.find("?>");
  if (declarationEnd != std::string::npos)
    work.erase(0, declarationEnd + 2);
  cutComments(work);
  cutMarker(work, "<![CDATA[");
  cutMarker(work, "]]>");
  return string(work.data(), work.size());
}

class Scanner {
public:
  explicit Scanner(const string& text) : text_(text), length_(text.length()), i_(0) {}

  // The element that was current when the text ran out, or a null pointer.
  SharedPtr<XmlNode> run() {
    while (i_ < length_)
      readTag();
    return current_;
  }

private:
  // Everything past the end reads as NUL, so a document cut short anywhere
  // ends the scan instead of reading beyond the buffer.
  char at(uint64_t p) const { return p < length_ ? text_.c_str()[p] : '\0'; }

  void skipBlanks() {
    while (i_ < length_ && isBlank(at(i_)))
      ++i_;
  }

  uint64_t nextOpening(uint64_t from) const {
    uint64_t p = from < length_ ? text_.find("<", from) : string::npos;
    return p == string::npos ? length_ : p;
  }

  string slice(uint64_t from, uint64_t to) const { return part(text_, from, to); }

  void readTag() {
    skipBlanks();
    if (at(i_) != '<') {
      // Text where a tag should stand (before the first tag or after an end
      // tag) belongs to no element; skip it, or the scan would stand still.
      i_ = nextOpening(i_);
      return;
    }
    ++i_;
    bool endTag = false;
    if (at(i_) == '/') {
      endTag = true;
      ++i_;
    }
    uint64_t nameStart = i_;
    while (i_ < length_ && at(i_) != '>' && at(i_) != '/' && !isBlank(at(i_)))
      ++i_;
    string name = slice(nameStart, i_);

    XmlNode::Attributes attributes;
    skipBlanks();
    while (i_ < length_ && at(i_) != '>' && at(i_) != '/')
      readAttribute(attributes);
    ++i_; // the ">" or "/" that ended the tag
    bool selfClosing = false;
    if (at(i_) == '>') {
      selfClosing = true;
      ++i_;
    }
    if (i_ > length_)
      i_ = length_;

    if (endTag)
      closeElement();
    else if (!name.empty())
      openElement(name, attributes, selfClosing);
  }

  // An end tag closes the innermost open element whatever its name.
  void closeElement() {
    // With nothing open there is nothing to close; the element that was
    // finished last stays the result.
    if (open_.empty())
      return;
    current_ = open_.front();
    open_.pop_front();
    if (!open_.empty())
      current_ = open_.front();
  }

  void openElement(const string& name, XmlNode::Attributes& attributes, bool selfClosing) {
    SharedPtr<XmlNode> element(new XmlNode(name));
    uint64_t textEnd = nextOpening(i_);
    element->setText(slice(i_, textEnd));
    i_ = textEnd;
    for (XmlNode::Attributes::iterator a = attributes.begin(); a != attributes.end(); ++a)
      element->setAttribute(a->first, a->second);
    if (!selfClosing)
      open_.push_front(element);
    if (current_)
      current_->addChild(element);
    if (!selfClosing)
      current_ = element;
  }

  // name="value" or name='value'; blanks, ">" and "/" inside the quotes do not
  // end the token.
  void readAttribute(XmlNode::Attributes& attributes) {
    skipBlanks();
    uint64_t start = i_;
    bool inSingle = false;
    bool inDouble = false;
    while (i_ < length_) {
      char c = at(i_);
      if (i_ > start) {
        if (c == '\'' && !inDouble)
          inSingle = !inSingle;
        else if (c == '"' && !inSingle)
          inDouble = !inDouble;
      }
      if (!inSingle && !inDouble && (c == '>' || c == '/' || isBlank(c)))
        break;
      ++i_;
    }
    if (i_ == start) {
      ++i_; // cannot happen from the tag loop; keeps the scan moving regardless
      return;
    }
    string token = slice(start, i_);
    skipBlanks();

    uint64_t equals = token.find("=");
    // A token without "=" names no value; it is dropped rather than guessed at.
    if (equals == string::npos)
      return;
    // The value sits between the quote after "=" and the token's last
    // character; a token too short to hold both quotes has an empty value.
    uint64_t valueStart = equals + 2;
    uint64_t valueEnd = token.length() - 1;
    attributes.insert(XmlNode::Attributes::value_type(part(token, 0, equals), part(token, valueStart, valueEnd)));
  }

  const string& text_;
  uint64_t length_;
  uint64_t i_;
  list<SharedPtr<XmlNode>> open_; // innermost first
  SharedPtr<XmlNode> current_;
};

} // namespace

void parseXml(const string& text, const SharedPtr<XmlNode>& target) {
  // Hold the target ourselves: the caller's pointer may be one that the
  // target's own clearing releases.
  SharedPtr<XmlNode> result = target;
  if (!result)
    return;
  result->clear();

  string work = cutDeclarationCommentsAndCdata(text);
  SharedPtr<XmlNode> element = Scanner(work).run();
  if (!element)
    return;
  result->setName(element->getName());
  result->setText(element->getText());
  for (XmlNode::Attributes::const_iterator a = element->getAttributes().begin(); a != element->getAttributes().end();
       ++a)
    result->setAttribute(a->first, a->second);
  for (XmlNode::Children::const_iterator c = element->getChildren().begin(); c != element->getChildren().end(); ++c)
    result->addChild(*c);
}

} // namespace Common
