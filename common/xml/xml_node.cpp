#include "common/xml/xml_node.h"

namespace Common {

XmlNode::XmlNode(const string& name) : name(name) {}

// Releasing a tree one level at a time keeps a very deep document (the text
// comes from the medium, so its depth is not ours to choose) from exhausting
// the stack: children that only this tree holds hand their own children to
// the work list before they go, so no destructor recurses.
XmlNode::~XmlNode() {
  Children pending;
  pending.insert(pending.end(), children.begin(), children.end());
  children.clear();
  while (!pending.empty()) {
    SharedPtr<XmlNode> node = pending.front();
    pending.pop_front();
    if (node && node.useCount() == 1) {
      pending.insert(pending.end(), node->children.begin(), node->children.end());
      node->children.clear();
    }
  }
}

string XmlNode::getAttribute(const string& attributeName) const {
  Attributes::const_iterator i = attributes.find(attributeName);
  return i == attributes.end() ? string() : i->second;
}

bool XmlNode::hasAttribute(const string& attributeName) const {
  return attributes.find(attributeName) != attributes.end();
}

void XmlNode::setAttribute(const string& attributeName, const string& value) {
  attributes.insert(Attributes::value_type(attributeName, value));
}

int XmlNode::removeAttribute(const string& attributeName) { return attributes.erase(attributeName); }

SharedPtr<XmlNode> XmlNode::getChild(const string& childName) const {
  for (Children::const_iterator i = children.begin(); i != children.end(); ++i)
    if ((*i)->name == childName)
      return *i;
  return SharedPtr<XmlNode>(new XmlNode("null"));
}

bool XmlNode::hasChild(const string& childName) const { return !(getChild(childName)->name == "null"); }

void XmlNode::addChild(const SharedPtr<XmlNode>& child) { children.push_back(child); }

void XmlNode::removeChild(const SharedPtr<XmlNode>& child) {
  // A copy, since the list may hold the last reference to the element whose
  // pointer we were given.
  SharedPtr<XmlNode> keep = child;
  children.remove(keep);
}

void XmlNode::clear() {
  name = "";
  text = "";
  attributes.clear();
  children.clear();
}

} // namespace Common
