#include "common/xml/parse_xml.h"
#include "common/xml/xml_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Common::parseXml;
using Common::SharedPtr;
using Common::XmlNode;

namespace {

SharedPtr<XmlNode> parse(const std::string& text) {
  SharedPtr<XmlNode> root(new XmlNode("root"));
  parseXml(Common::string(text.c_str(), text.size()), root);
  return root;
}

std::string str(const Common::string& s) { return std::string(s.c_str(), s.length()); }

std::vector<std::string> childNames(const SharedPtr<XmlNode>& node) {
  std::vector<std::string> names;
  for (const SharedPtr<XmlNode>& child : node->getChildren())
    names.push_back(str(child->getName()));
  return names;
}

} // namespace

TEST(ParseXml, ReadsElementsAttributesAndTextInDocumentOrder) {
  SharedPtr<XmlNode> r = parse("<r><a k='v 1'>x</a><b/>tail\n</r>");
  EXPECT_EQ(str(r->getName()), "r");
  EXPECT_EQ(childNames(r), (std::vector<std::string>{"a", "b"}));
  SharedPtr<XmlNode> a = r->getChild("a");
  EXPECT_EQ(str(a->getAttribute("k")), "v 1");
  EXPECT_EQ(str(a->getText()), "x");
  // A self-closing element's text is what follows its tag.
  EXPECT_EQ(str(r->getChild("b")->getText()), "tail\n");
  EXPECT_TRUE(r->getChild("b")->getChildren().empty());
}

TEST(ParseXml, DropsDeclarationAndComments) {
  SharedPtr<XmlNode> r = parse("<?xml version=\"1.0\"?>\n<!-- before -->\n<r><!-- between --><a>x<!-- in -->y</a>"
                               "<!-- <b>not an element</b> --></r>");
  EXPECT_EQ(str(r->getName()), "r");
  EXPECT_EQ(childNames(r), (std::vector<std::string>{"a"}));
  EXPECT_EQ(str(r->getChild("a")->getText()), "xy");
}

TEST(ParseXml, TextIsTakenExactly) {
  SharedPtr<XmlNode> r = parse("<r>\n  <a> A &amp; B </a><c><![CDATA[ <x/> & ]]></c></r>");
  EXPECT_EQ(str(r->getText()), "\n  ");
  EXPECT_EQ(str(r->getChild("a")->getText()), " A &amp; B ");
  // CDATA markers are cut before the scan, so markup inside a CDATA section
  // is scanned as markup: the text stops at its "<".
  EXPECT_EQ(str(r->getChild("c")->getText()), " ");
  SharedPtr<XmlNode> d = parse("<d><![CDATA[one\n two & three]]></d>");
  EXPECT_EQ(str(d->getText()), "one\n two & three");
}

TEST(ParseXml, QuotedSlashAndGreaterThanStayInTheValue) {
  SharedPtr<XmlNode> r = parse("<r><copy source=\"a/b > c\" destination='d/e'/><x q=\"it's\"/></r>");
  SharedPtr<XmlNode> copy = r->getChild("copy");
  EXPECT_EQ(str(copy->getAttribute("source")), "a/b > c");
  EXPECT_EQ(str(copy->getAttribute("destination")), "d/e");
  EXPECT_EQ(str(r->getChild("x")->getAttribute("q")), "it's");
  EXPECT_EQ(childNames(r), (std::vector<std::string>{"copy", "x"}));
}

TEST(ParseXml, AttributesIterateByNameAndRepeatedNamesOverwrite) {
  SharedPtr<XmlNode> r = parse("<r z=\"1\" a=\"2\" m=\"3\" a=\"4\"></r>");
  std::vector<std::string> seen;
  for (const auto& attribute : r->getAttributes())
    seen.push_back(str(attribute.first) + "=" + str(attribute.second));
  EXPECT_EQ(seen, (std::vector<std::string>{"a=4", "m=3", "z=1"}));
}

TEST(ParseXml, EndTagClosesTheInnermostElementWhateverItsName) {
  SharedPtr<XmlNode> r = parse("<r><a><b></wrong><c/></a></r>");
  SharedPtr<XmlNode> a = r->getChild("a");
  EXPECT_EQ(childNames(a), (std::vector<std::string>{"b", "c"}));
}

TEST(ParseXml, UnclosedElementsGiveTheInnermostOpenOne) {
  EXPECT_EQ(str(parse("<r><a><b>t")->getName()), "b");
  EXPECT_EQ(str(parse("<r><a><b>t")->getText()), "t");
}

TEST(ParseXml, SelfClosingDocumentElementLeavesTheTargetEmpty) {
  SharedPtr<XmlNode> target(new XmlNode("root"));
  target->setText("old");
  target->setAttribute("k", "v");
  target->addChild(SharedPtr<XmlNode>(new XmlNode("old")));
  parseXml("<r/>", target);
  EXPECT_EQ(str(target->getName()), "");
  EXPECT_EQ(str(target->getText()), "");
  EXPECT_TRUE(target->getAttributes().empty());
  EXPECT_TRUE(target->getChildren().empty());
}

// Inputs outside the accepted form. Each must end and must not touch freed
// memory (the sanitizer build checks the latter); what comes out is ours to
// choose, and is pinned here so a change is noticed.
TEST(ParseXml, MalformedInputsEnd) {
  struct Case {
    const char* text;
    const char* name;     // name of the result
    const char* children; // its children's names, comma-separated
  };
  const Case cases[] = {
      {"junk <r><a/></r>", "r", "a"},                  // text before the first tag
      {"<r><a></a>stray<b/></r>", "r", "a,b"},         // text after an end tag
      {"<r></r> trailing words", "r", ""},             // text after the document
      {"</x></y><r><a/></r>", "r", "a"},               // end tags with nothing open
      {"<r><a/></r></r></r>", "r", "a"},               // more end tags than elements
      {"<r><a/><!-- never closed <b/></r>", "r", "a"}, // "<!--" without "-->"
      {"<!--", "", ""},
      {"<r flag><a k=v/><b =\"x\" y=/></r>", "r", "a,b"}, // attribute tokens without a usable "="
      {"<r k=\"unterminated></r>", "r", ""},              // a quote that never closes
      {"<r><", "r", ""},
      {"<", "", ""},
      {"<r/", "r", ""},
      {"< r>", "", ""},
      {"]]><![CDATA[?>", "", ""},
      {"", "", ""},
      {"   \r\n\t", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SharedPtr<XmlNode> r = parse(c.text);
    EXPECT_EQ(str(r->getName()), c.name);
    std::string joined;
    for (const std::string& name : childNames(r))
      joined += (joined.empty() ? "" : ",") + name;
    EXPECT_EQ(joined, c.children);
  }
}

TEST(ParseXml, MalformedAttributesAreDroppedOrEmpty) {
  SharedPtr<XmlNode> r = parse("<r flag a= b=\"\" c=x d=\"ok\"></r>");
  EXPECT_FALSE(r->hasAttribute("flag"));
  EXPECT_EQ(str(r->getAttribute("a")), "");
  EXPECT_EQ(str(r->getAttribute("b")), "");
  EXPECT_EQ(str(r->getAttribute("c")), "");
  EXPECT_EQ(str(r->getAttribute("d")), "ok");
}

TEST(ParseXml, DeepNestingIsReleasedWithoutExhaustingTheStack) {
  std::string text;
  const int depth = 100000;
  for (int i = 0; i < depth; ++i)
    text += "<a>";
  for (int i = 0; i < depth; ++i)
    text += "</a>";
  SharedPtr<XmlNode> r = parse(text);
  int levels = 0;
  for (SharedPtr<XmlNode> n = r; !n->getChildren().empty(); n = n->getChild("a"))
    ++levels;
  EXPECT_EQ(levels, depth - 1);
}

TEST(XmlNode, MissingChildIsADetachedNullElement) {
  SharedPtr<XmlNode> r = parse("<r><a/><null/></r>");
  SharedPtr<XmlNode> missing = r->getChild("nope");
  EXPECT_EQ(str(missing->getName()), "null");
  EXPECT_EQ(missing.useCount(), 1); // nobody else holds it: not in the tree
  EXPECT_FALSE(r->hasChild("nope"));
  EXPECT_TRUE(r->hasChild("a"));
  EXPECT_FALSE(r->hasChild("A")); // names match exactly
  // A real child named null is indistinguishable from a missing one.
  EXPECT_FALSE(r->hasChild("null"));
}

TEST(XmlNode, AttributeAndChildEditing) {
  SharedPtr<XmlNode> n(new XmlNode("n"));
  n->setAttribute("k", "1");
  n->setAttribute("k", "2");
  EXPECT_EQ(str(n->getAttribute("k")), "2");
  EXPECT_EQ(n->removeAttribute("k"), 1);
  EXPECT_EQ(n->removeAttribute("k"), 0);
  EXPECT_FALSE(n->hasAttribute("k"));

  SharedPtr<XmlNode> shared(new XmlNode("s"));
  SharedPtr<XmlNode> other(new XmlNode("o"));
  n->addChild(shared);
  n->addChild(other);
  n->addChild(shared);
  SharedPtr<XmlNode> elsewhere(new XmlNode("e"));
  elsewhere->addChild(shared);
  n->removeChild(shared);
  EXPECT_EQ(childNames(n), (std::vector<std::string>{"o"}));
  EXPECT_EQ(childNames(elsewhere), (std::vector<std::string>{"s"}));
  // Removing through the list's own pointer must not read it after it went.
  n->removeChild(*n->childrenBegin());
  EXPECT_TRUE(n->getChildren().empty());
}

TEST(ParseXml, SharedChildrenOutliveTheirParent) {
  SharedPtr<XmlNode> keep;
  {
    SharedPtr<XmlNode> r = parse("<r><a><b>t</b></a></r>");
    keep = r->getChild("a");
  }
  EXPECT_EQ(str(keep->getName()), "a");
  EXPECT_EQ(str(keep->getChild("b")->getText()), "t");
}

// Comments and CDATA markers are cut out before the scan. Where cutting one
// brings the pieces of another together, the result is pinned here.
TEST(ParseXml, CommentsAndCdataMarkersAreCutWhereverTheyStand) {
  struct Case {
    const char* text;
    const char* children;  // the document element's children, comma-separated
    const char* firstText; // the first child's text
  };
  const Case cases[] = {
      {"<r><a>1<!-->2</a></r>", "a", "12"},                     // "<!-->" is a whole comment
      {"<r><a>1<!--->2</a></r>", "a", "12"},                    // and so is "<!--->"
      {"<r><a>1<!-- - -- ->2--></a></r>", "a", "1"},            // the first "-->" ends it
      {"<r><a>1<!<!-- x -->-- y -->2</a></r>", "a", "12"},      // the cut makes a new opening
      {"<r><a>1<!-- x ?> y -->2</a></r>", "", ""},              // the first "?>" ends the declaration
      {"<r><a>x<![CDATA[y]]>z</a></r>", "a", "xyz"},            // markers go, text stays
      {"<r><a>x]]]>>z</a></r>", "a", "x]>z"},                   // one "]]>" of overlapping ones
      {"<r><![CD<![CDATA[ATA[<a>x</a></r>", "![CDATA[<a", "x"}, // a marker formed before the cut stays
      {"<r><a>x<![CDATA[<![CDATA[]]]]>>y</a></r>", "a", "x]]>y"},
      {"<r><a>x<!-- <![CDATA[ -->y]]>z</a></r>", "a", "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SharedPtr<XmlNode> r = parse(c.text);
    std::string joined;
    for (const std::string& name : childNames(r))
      joined += (joined.empty() ? "" : ",") + name;
    EXPECT_EQ(joined, c.children);
    if (!r->getChildren().empty()) {
      EXPECT_EQ(str((*r->childrenBegin())->getText()), c.firstText);
    }
  }
}

// A megabyte of comments or of CDATA markers, the way a hostile medium would
// write them, reads to the same few elements as without them.
TEST(ParseXml, ManyCommentsAndMarkersLeaveTheElements) {
  for (const std::string unit : {"<!---->", "<![CDATA[]]>", "<!-- x -->"}) {
    SCOPED_TRACE(unit);
    std::string filler;
    while (filler.size() + unit.size() <= 1000000)
      filler += unit;
    SharedPtr<XmlNode> r =
        parse("<cd_definition><version>1" + filler + "2</version>" + filler + "<id>x</id></cd_definition>");
    EXPECT_EQ(childNames(r), (std::vector<std::string>{"version", "id"}));
    EXPECT_EQ(str(r->getChild("version")->getText()), "12");
  }
}
