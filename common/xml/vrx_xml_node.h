#pragma once
// One node of the tree CVrxXMLReader builds: an element (also the document
// root) or a piece of text ("#TEXT" or "#CDATA"). A node owns its first child
// and its next sibling, and so the whole tree below and after it.

#include <cstddef>
#include <string>

class CVrxXMLNode {
public:
  enum Kind { Element = 0, Text = 1 };

  // `attributes` is the parser's list: name, value, name, value, ..., null.
  // Names and values are copied.
  CVrxXMLNode(int kind, const char* name, const char** attributes = nullptr);
  virtual ~CVrxXMLNode();
  CVrxXMLNode(const CVrxXMLNode&) = delete;
  CVrxXMLNode& operator=(const CVrxXMLNode&) = delete;

  int GetKind() const { return kind_; }
  const char* GetName() const { return name_; }
  // Null for elements and for text nodes that received no bytes.
  const char* GetText() const { return hasText_ ? text_.c_str() : nullptr; }
  // The value of the first attribute of that exact name, or null.
  const char* GetAttribute(const char* name) const;
  // Stores a NUL-terminated copy of `count` bytes, replacing the old text.
  void SetText(const char* bytes, size_t count);
  // Adds `count` bytes after the text. The parser hands a value over in many
  // small pieces (a line, a reference's replacement), so this costs only the
  // bytes added, not the text already there.
  void AppendText(const char* bytes, size_t count);

  CVrxXMLNode* GetFirstChild() const { return firstChild_; }
  CVrxXMLNode* GetNextSibling() const { return nextSibling_; }
  CVrxXMLNode* GetParent() const { return parent_; }

  // Links `child` under this node: as the first child when there is none,
  // otherwise directly after the first child. So children stand in the order
  // first, last, second-to-last, ..., second of their arrival.
  void LinkChild(CVrxXMLNode* child);
  // Links `child` only when this node has no first child yet; false (and
  // nothing linked) otherwise.
  bool LinkAsOnlyFirstChild(CVrxXMLNode* child);

  // The element's value: the text of its first child when that is a text
  // node that has text; otherwise null.
  const char* GetElementText() const;

private:
  int kind_;
  char* name_;
  char** attributes_;
  std::string text_;
  bool hasText_;
  CVrxXMLNode* nextSibling_;
  CVrxXMLNode* firstChild_;
  CVrxXMLNode* parent_;
};
