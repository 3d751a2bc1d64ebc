#pragma once
// A small text scanner for the simple XML our products carry: start tags with
// name="value" attributes, the text right after a start tag, and end tags.
// It is not a conforming parser: the declaration, comments and CDATA markers
// are cut out as text first, entities are left as written, and end tag names
// are not checked. Nothing is reported; the caller looks for what it needs.

#include "common/base/shared_ptr.h"
#include "common/base/string.h"
#include "common/xml/xml_node.h"

namespace Common {

// Replaces the contents of `target` with the document element of `text`
// (its name, text, attributes and children). When the text ends with
// elements still open, the innermost one is taken; when no element was ever
// opened, the target is left empty.
void parseXml(const string& text, const SharedPtr<XmlNode>& target);

} // namespace Common
