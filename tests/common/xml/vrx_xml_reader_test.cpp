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
      // Code page 932 starts no character with FD or FE, and has none at A0.
      {"Shift_JIS FD", "<?xml version='1.0' encoding='Shift_JIS'?><a>\xFD\x40</a>", CVrxXMLReader::NotWellFormed},
      {"Shift_JIS FE", "<?xml version='1.0' encoding='Shift_JIS'?><a>\xFE\x40</a>", CVrxXMLReader::NotWellFormed},
      {"Shift_JIS A0", "<?xml version='1.0' encoding='Shift_JIS'?><a>\xA0</a>", CVrxXMLReader::NotWellFormed},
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
  // FC is the last lead byte: its extension row is text.
  Loaded last("<?xml version='1.0' encoding='Shift_JIS'?><n>\xFC\x40</n>");
  ASSERT_EQ(last.result, CVrxXMLReader::Ok);
  EXPECT_EQ(last.text("n"), "\xe9\xab\x9c");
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

namespace {

// A definition whose version is one CDATA section of 100-byte lines, about
// `size` bytes in all. The parser hands such a value over a line at a time.
std::string cdataDefinition(size_t size, std::string* value = nullptr) {
  const std::string head = "<cd_definition><version><![CDATA[";
  const std::string tail = "]]></version></cd_definition>\n";
  const std::string line = std::string(99, 'x') + "\n";
  std::string body;
  while (head.size() + body.size() + line.size() + tail.size() <= size)
    body += line;
  if (value)
    *value = body;
  return head + body + tail;
}

// A document padded with a comment to exactly `size` bytes.
std::string documentOfSize(size_t size) {
  const std::string head = "<a>v</a><!--";
  const std::string tail = "-->";
  return head + std::string(size - head.size() - tail.size(), 'c') + tail;
}

} // namespace

TEST(VrxXMLReader, FilesPastOneMebibyteAreRefusedUnread) {
  Loaded limit(documentOfSize(1024 * 1024));
  EXPECT_EQ(limit.result, CVrxXMLReader::Ok);
  EXPECT_EQ(limit.text("a"), "v");

  Loaded past(documentOfSize(1024 * 1024 + 1));
  EXPECT_EQ(past.result, CVrxXMLReader::CannotRead);
  EXPECT_FALSE(past.reader.IsLoaded());

  Loaded twoMegabytes(cdataDefinition(2000000));
  EXPECT_EQ(twoMegabytes.result, CVrxXMLReader::CannotRead);
}

TEST(VrxXMLReader, ValuesHandedOverInManyPiecesAreWhole) {
  std::string value;
  Loaded lines(cdataDefinition(1000000, &value));
  ASSERT_EQ(lines.result, CVrxXMLReader::Ok);
  EXPECT_EQ(value.size(), 999900u);
  EXPECT_EQ(lines.text("cd_definition/version"), value);

  // Every reference's replacement is a piece of its own.
  std::string pieces;
  for (int i = 0; i < 100000; ++i)
    pieces += "x&amp;";
  Loaded references("<v>" + pieces + "</v>");
  ASSERT_EQ(references.result, CVrxXMLReader::Ok);
  std::string expected;
  for (int i = 0; i < 100000; ++i)
    expected += "x&";
  EXPECT_EQ(references.text("v"), expected);
}

TEST(VrxXMLReader, EntityExpansionIsBounded) {
  // Entities ten deep in each other: 1 KB of file, gigabytes of text.
  std::string nested = "<?xml version='1.0'?>\n<!DOCTYPE d [\n<!ENTITY e0 '" + std::string(600, 'y') + "'>\n";
  for (int i = 1; i <= 6; ++i) {
    nested += "<!ENTITY e" + std::to_string(i) + " '";
    for (int k = 0; k < 10; ++k)
      nested += "&e" + std::to_string(i - 1) + ";";
    nested += "'>\n";
  }
  nested += "]>\n<d><version>&e6;</version></d>\n";
  Loaded laughs(nested);
  EXPECT_EQ(laughs.result, CVrxXMLReader::NotWellFormed);

  // 2 MiB of text from a few hundred bytes: past the size we read files up
  // to and a hundred times the document, so refused, though the parser's own
  // default (8 MiB before it looks) would let it through.
  const std::string moderate = "<!DOCTYPE d [<!ENTITY a '" + std::string(1024, 'z') +
                               "'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                               "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>"
                               "<d><v>&c;&c;&c;&c;&c;&c;&c;&c;</v></d>";
  Loaded amplified(moderate);
  EXPECT_EQ(amplified.result, CVrxXMLReader::NotWellFormed);

  // Entities that expand a little are read as before.
  Loaded small("<!DOCTYPE d [<!ENTITY name 'Product'>]><d><v>&name;-X</v></d>");
  ASSERT_EQ(small.result, CVrxXMLReader::Ok);
  EXPECT_EQ(small.text("d/v"), "Product-X");
}
