/*
 * Builds and releases the nodes of an XML tree and looks up their attributes and text. Names and
 * attributes are heap copies made in the constructor, so the parser's own buffers may go
 * afterwards. Linking hands a child over to its parent, and deleting a root frees everything
 * reachable through the first-child and next-sibling links; parent_ only points back and owns
 * nothing.
 */
#include "common/xml/vrx_xml_node.h"

#include <cstring>
#include <vector>

namespace {

char* copyText(const char* bytes, size_t count) {
  char* copy = new char[count + 1];
  if (count)
    std::memcpy(copy, bytes, count);
  copy[count] = '\0';
  return copy;
}

} // namespace

CVrxXMLNode::CVrxXMLNode(int kind, const char* name, const char** attributes)
    : kind_(kind), name_(copyText(name, std::strlen(name))), attributes_(nullptr), hasText_(false),
      nextSibling_(nullptr), firstChild_(nullptr), parent_(nullptr) {
  if (attributes && attributes[0]) {
    size_t count = 0;
    while (attributes[count])
      ++count;
    // count is of strings, not pairs: two attributes give 4, so 5 slots with the closing null by
    // which GetAttribute and the destructor find the end.
    attributes_ = new char*[count + 1];
    for (size_t i = 0; i < count; ++i)
      attributes_[i] = copyText(attributes[i], std::strlen(attributes[i]));
    attributes_[count] = nullptr;
  }
}

// The nodes below and after this one are released one by one from a work
// list rather than by each destructor calling the next: a long run of
// siblings or a deep document would otherwise recurse once per node.
CVrxXMLNode::~CVrxXMLNode() {
  std::vector<CVrxXMLNode*> pending;
  if (firstChild_)
    pending.push_back(firstChild_);
  if (nextSibling_)
    pending.push_back(nextSibling_);
  firstChild_ = nextSibling_ = nullptr;
  while (!pending.empty()) {
    CVrxXMLNode* node = pending.back();
    pending.pop_back();
    if (node->firstChild_)
      pending.push_back(node->firstChild_);
    if (node->nextSibling_)
      pending.push_back(node->nextSibling_);
    // With both links cleared first, the node's own destructor finds nothing to walk, so the
    // recursion stays one level deep.
    node->firstChild_ = node->nextSibling_ = nullptr;
    delete node;
  }
  if (attributes_) {
    for (char** a = attributes_; *a; ++a)
      delete[] * a;
    delete[] attributes_;
  }
  delete[] name_;
}

const char* CVrxXMLNode::GetAttribute(const char* name) const {
  if (!attributes_)
    return nullptr;
  for (char** a = attributes_; a[0] && a[1]; a += 2)
    if (std::strcmp(a[0], name) == 0)
      return a[1];
  return nullptr;
}

void CVrxXMLNode::SetText(const char* bytes, size_t count) {
  text_.assign(bytes, count);
  hasText_ = true;
}

void CVrxXMLNode::AppendText(const char* bytes, size_t count) {
  text_.append(bytes, count);
  hasText_ = true;
}

// Arrivals A, B, C, D end up as A, D, C, B. The first child is never displaced, so a value linked
// first stays where GetElementText looks.
void CVrxXMLNode::LinkChild(CVrxXMLNode* child) {
  if (!firstChild_) {
    firstChild_ = child;
  } else {
    child->nextSibling_ = firstChild_->nextSibling_;
    firstChild_->nextSibling_ = child;
  }
  child->parent_ = this;
}

bool CVrxXMLNode::LinkAsOnlyFirstChild(CVrxXMLNode* child) {
  if (firstChild_)
    return false;
  LinkChild(child);
  return true;
}

const char* CVrxXMLNode::GetElementText() const {
  if (firstChild_ && firstChild_->kind_ == Text)
    return firstChild_->GetText();
  return nullptr;
}
