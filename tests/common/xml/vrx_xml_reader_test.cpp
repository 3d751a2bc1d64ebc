#include "common/xml/vrx_xml_reader.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads `document` from a real file, as the definition reader does.
class Loaded {
public:
  explicit Loaded(const std::string& document) {
    path_ = dir_.write("doc.xml", document).string();
    result = reader.LoadFile(path_.c_str());
  }
  CVrxXMLNode* find(const char* path) const {
    CVrxXMLNode* node = nullptr;
    std::string rest = path;
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      std::string part = rest.substr(0, slash);
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
      node = reader.FindChild(node, part.c_str());
      if (!node)
        return nullptr;
    }
    return node;
  }
  // The value as the definition reader takes it, "(none)" when there is none.
  std::string text(const char* path) const {
    CVrxXMLNode* node = find(path);
    const char* value = node ? node->GetElementText() : nullptr;
    return value ? value : "(none)";
  }

  CVrxXMLReader reader;
  int result;

private:
  TestSupport::TempDir dir_;
  std::string path_;
};

std::vector<std::string> childTexts(const CVrxXMLNode* element) {
  std::vector<std::string> texts;
  for (CVrxXMLNode* child = element->GetFirstChild(); child; child = child->GetNextSibling()) {
    const char* text = child->GetElementText();
    texts.push_back(text ? text : "(none)");
  }
  return texts;
}

} // namespace

TEST(VrxXMLReader, SiblingsStandFirstThenLastBackToSecond) {
  Loaded doc("<a><b>x</b><b>y</b><b>z</b></a>");
  ASSERT_EQ(doc.result, CVrxXMLReader::Ok);
  CVrxXMLNode* a = doc.find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(childTexts(a), (std::vector<std::string>{"x", "z", "y"}));
  EXPECT_STREQ(doc.reader.FindChild(a, "b")->GetElementText(), "x");
  EXPECT_EQ(doc.reader.FindChild(a, "B"), nullptr); // names match exactly
  for (CVrxXMLNode* child = a->GetFirstChild(); child; child = child->GetNextSibling())
    EXPECT_EQ(child->GetParent(), a);
  EXPECT_STREQ(doc.reader.GetRoot()->GetName(), "#DOCROOT");
  EXPECT_STREQ(a->GetFirstChild()->GetFirstChild()->GetName(), "#TEXT");
}

TEST(VrxXMLReader, AttributeLookupStopsAtTheFirstSameNamedChildWithoutIt) {
  // Sibling order: first, then from the last back to the second.
  Loaded stops("<n><x lang='de'>1</x><x lang='en'>2</x><x>3</x></n>");
  CVrxXMLNode* n = stops.find("n");
  // The walk sees de, then the child without lang, and ends there.
  EXPECT_EQ(stops.reader.FindChild(n, "x", "lang", "en"), nullptr);
  EXPECT_STREQ(stops.reader.FindChild(n, "x", "lang", "de")->GetElementText(), "1");
  EXPECT_STREQ(stops.reader.FindChild(n, "x")->GetElementText(), "1");

  // Another value does not stop the walk; values compare without case.
  Loaded goesOn("<n><x lang='de'>1</x><x lang='ja'>2</x><x lang='EN'>3</x><y/></n>");
  CVrxXMLNode* m = goesOn.find("n");
  EXPECT_STREQ(goesOn.reader.FindChild(m, "x", "lang", "en")->GetElementText(), "3");
  EXPECT_STREQ(goesOn.reader.FindChild(m, "x", "lang", "JA")->GetElementText(), "2");
  EXPECT_EQ(goesOn.reader.FindChild(m, "x", "lang", "fr"), nullptr);
  EXPECT_STREQ(goesOn.reader.FindChild(m, "x", "lang", "de")->GetAttribute("lang"), "de");
  EXPECT_EQ(goesOn.reader.FindChild(m, "x")->GetAttribute("Lang"), nullptr);
}

TEST(VrxXMLReader, ValuesAreTheTextRightAfterTheStartTag) {
  Loaded doc("<d>\n"
             "  <direct>value</direct>\n"
             "  <ownLine>\n    value\n  </ownLine>\n"
             "  <spaced> value</spaced>\n"
             "  <lines>one\ntwo\n three\nfour</lines>\n"
             "  <entity>A &amp; B</entity>\n"
             "  <entityFirst>&lt;tag&gt; x</entityFirst>\n"
             "  <cdata><![CDATA[  kept\n  exactly & <raw> ]]></cdata>\n"
             "  <emptyCdata><![CDATA[]]></emptyCdata>\n"
             "  <childFirst><c/>late</childFirst>\n"
             "  <empty></empty>\n"
             "  <!-- a comment --><?pi ignored?>\n"
             "</d>");
  ASSERT_EQ(doc.result, CVrxXMLReader::Ok);
  EXPECT_EQ(doc.text("d/direct"), "value");
  EXPECT_EQ(doc.text("d/ownLine"), "(none)");
  EXPECT_EQ(doc.text("d/spaced"), "(none)");
  EXPECT_EQ(doc.text("d/lines"), "onetwofour");
  EXPECT_EQ(doc.text("d/entity"), "A &");
  EXPECT_EQ(doc.text("d/entityFirst"), "<tag>");
  EXPECT_EQ(doc.text("d/cdata"), "  kept\n  exactly & <raw> ");
  EXPECT_EQ(doc.text("d/emptyCdata"), "(none)");
  // Text after a child is no value of its parent (and the reader keeps no
  // hold on it afterwards: the sanitizer build checks it is freed).
  EXPECT_EQ(doc.text("d/childFirst"), "(none)");
  EXPECT_EQ(doc.text("d/empty"), "(none)");
  EXPECT_EQ(doc.text("d"), "(none)");
  EXPECT_EQ(childTexts(doc.find("d")).size(), 10u); // no nodes for comments or processing instructions
}

TEST(VrxXMLReader, FailuresGiveTheirCodesAndLeaveNothingLoaded) {
  struct Case {
    const char* name;
    const char* document;
    int code;
  };
  const Case cases[] = {
      {"empty file", "", CVrxXMLReader::NotWellFormed},
      {"unclosed", "<a><b></a>", CVrxXMLReader::NotWellFormed},
      {"unknown encoding", "<?xml version='1.0' encoding='EUC-JP'?><a>x</a>", CVrxXMLReader::NotWellFormed},
      {"bad Shift_JIS pair", "<?xml version='1.0' encoding='Shift_JIS'?><a>\x81\x20</a>", CVrxXMLReader::NotWellFormed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded doc(c.document);
    EXPECT_EQ(doc.result, c.code);
    EXPECT_FALSE(doc.reader.IsLoaded());
    EXPECT_EQ(doc.reader.FindChild(nullptr, "a"), nullptr);
  }

  TestSupport::TempDir dir;
  CVrxXMLReader reader;
  EXPECT_EQ(reader.LoadFile((dir.str() + "/missing.xml").c_str()), CVrxXMLReader::CannotOpen);
  EXPECT_FALSE(reader.IsLoaded());
  // A directory is no file to read, whichever way the system refuses it.
  int onDirectory = reader.LoadFile(dir.str().c_str());
  EXPECT_TRUE(onDirectory == CVrxXMLReader::CannotOpen || onDirectory == CVrxXMLReader::CannotRead) << onDirectory;
}

TEST(VrxXMLReader, LoadingAgainReplacesTheTree) {
  TestSupport::TempDir dir;
  std::string first = dir.write("1.xml", "<a><b>1</b></a>").string();
  std::string bad = dir.write("2.xml", "<a><b>2</b>").string();
  std::string third = dir.write("3.xml", "<c/>").string();
  CVrxXMLReader reader;
  ASSERT_EQ(reader.LoadFile(first.c_str()), CVrxXMLReader::Ok);
  EXPECT_NE(reader.FindChild(nullptr, "a"), nullptr);
  ASSERT_EQ(reader.LoadFile(bad.c_str()), CVrxXMLReader::NotWellFormed);
  EXPECT_EQ(reader.FindChild(nullptr, "a"), nullptr);
  ASSERT_EQ(reader.LoadFile(third.c_str()), CVrxXMLReader::Ok);
  EXPECT_EQ(reader.FindChild(nullptr, "a"), nullptr);
  EXPECT_NE(reader.FindChild(nullptr, "c"), nullptr);
}

TEST(VrxXMLReader, ShiftJisTextComesOutAsUtf8) {
  // "日本" as two double-byte characters, then half-width katakana "ｱ".
  for (const char* declared : {"Shift_JIS", "shift_jis", "SHIFT_JIS"}) {
    SCOPED_TRACE(declared);
    Loaded doc(std::string("<?xml version=\"1.0\" encoding=\"") + declared +
               "\"?>\n<n lang='\x93\xfa'>\x93\xfa\x96\x7b \xb1</n>");
    ASSERT_EQ(doc.result, CVrxXMLReader::Ok);
    EXPECT_EQ(doc.text("n"), "\xe6\x97\xa5\xe6\x9c\xac \xef\xbd\xb1");
    EXPECT_STREQ(doc.find("n")->GetAttribute("lang"), "\xe6\x97\xa5");
  }
}

TEST(VrxXMLReader, LongSiblingRunsAndDeepNestingAreReleased) {
  std::string wide = "<a>";
  for (int i = 0; i < 100000; ++i)
    wide += "<b/>";
  wide += "</a>";
  Loaded many(wide);
  EXPECT_EQ(many.result, CVrxXMLReader::Ok);

  std::string deep;
  for (int i = 0; i < 50000; ++i)
    deep += "<a>";
  for (int i = 0; i < 50000; ++i)
    deep += "</a>";
  Loaded nested(deep);
  EXPECT_EQ(nested.result, CVrxXMLReader::Ok);
}
