#pragma once
// Reads one XML file into a tree of CVrxXMLNode with Expat and answers
// "the child named N (whose attribute A is V)". It keeps only what a media
// definition needs: elements, their attributes, the text right after a start
// tag, and CDATA sections.

#include <cstddef>

#include "common/xml/vrx_xml_node.h"

class CVrxXMLReader {
public:
  // Results of LoadFile.
  enum Result { Ok = 0, NoRoot = 1, CannotOpen = 3, CannotRead = 4, NotWellFormed = 5 };

  CVrxXMLReader();
  virtual ~CVrxXMLReader();
  CVrxXMLReader(const CVrxXMLReader&) = delete;
  CVrxXMLReader& operator=(const CVrxXMLReader&) = delete;

  // Drops the tree, starts a new empty "#DOCROOT" and puts the C runtime's
  // locale to the user's default.
  void Reset();
  int LoadFile(const char* path);
  // Parses a whole document held in memory into the current root.
  bool Parse(const char* buffer, size_t size);

  // The first child of `node` (of the root when null) named `name`. With an
  // attribute name and value, the walk stops at the first same-named child
  // that lacks the attribute; values compare without regard to case.
  // Null whenever no file is loaded.
  CVrxXMLNode* FindChild(CVrxXMLNode* node, const char* name, const char* attrName = nullptr,
                         const char* attrValue = nullptr) const;

  bool IsLoaded() const { return loaded_; }
  CVrxXMLNode* GetRoot() const { return root_; }

private:
  CVrxXMLNode* root_;
  char* encoding_; // handed to the parser; null lets it detect the encoding
  bool loaded_;
};
