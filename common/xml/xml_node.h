#pragma once
// One element of a document read by parseXml: its name, the text that directly
// follows its start tag, its attributes and its child elements. Elements are
// held through shared pointers, so one child may sit in several lists and
// lives as long as someone points at it.

#include "common/base/list.h"
#include "common/base/map.h"
#include "common/base/shared_ptr.h"
#include "common/base/string.h"

namespace Common {

class XmlNode {
public:
  using Attributes = map<string, string>;
  using Children = list<SharedPtr<XmlNode>>;

  explicit XmlNode(const string& name);
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  const string& getName() const { return name; }
  void setName(const string& newName) { name = newName; }
  const string& getText() const { return text; }
  void setText(const string& newText) { text = newText; }

  // The empty string when there is no such attribute.
  string getAttribute(const string& attributeName) const;
  bool hasAttribute(const string& attributeName) const;
  void setAttribute(const string& attributeName, const string& value);
  // 1 if the attribute existed, else 0.
  int removeAttribute(const string& attributeName);
  // Attributes iterate in ascending name order.
  Attributes::iterator attributesBegin() { return attributes.begin(); }
  Attributes::iterator attributesEnd() { return attributes.end(); }
  const Attributes& getAttributes() const { return attributes; }

  // The first child of that exact name; when there is none, a new element
  // named "null" that belongs to no tree, so callers can chain lookups
  // without testing each step.
  SharedPtr<XmlNode> getChild(const string& childName) const;
  bool hasChild(const string& childName) const;
  void addChild(const SharedPtr<XmlNode>& child);
  // Removes every occurrence of that element.
  void removeChild(const SharedPtr<XmlNode>& child);
  // Children iterate in document order.
  Children::iterator childrenBegin() { return children.begin(); }
  Children::iterator childrenEnd() { return children.end(); }
  const Children& getChildren() const { return children; }

  // Empties the element: no name, no text, no attributes, no children.
  void clear();

private:
  string name;
  string text;
  Attributes attributes;
  Children children;
};

} // namespace Common
