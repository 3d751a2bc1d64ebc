#include "wizard/dialog_template.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The printf conversions of a text in order ("%c", "%d", "%s", ...): a
// translation that differs here would crash or garble the formatted message.
std::vector<std::string> conversions(const char* text) {
  std::vector<std::string> found;
  for (const char* p = text; *p; ++p) {
    if (*p != '%')
      continue;
    std::string conversion = "%";
    while (*++p && std::string("0123456789.-+ #lh").find(*p) != std::string::npos)
      conversion += *p;
    if (!*p)
      break;
    conversion += *p;
    if (conversion != "%%")
      found.push_back(conversion);
  }
  return found;
}

} // namespace

TEST(StringTable, EveryMessageInBothLanguages) {
  std::set<uint32_t> used = {106, 107, 108, 109, 110, 116, 117, 118, 119, 120, 121, 122, 123,
                             124, 125, 126, 127, 157, 158, 160, 176, 177, 178, 179, 180, 181, 182, 190};
  // Names of an image a key cannot take.
  used.insert({183, 184});
  // What the hosts say of how the system serves them (fusefat).
  used.insert({191, 192});
  // The command line's own texts.
  for (uint32_t number = 200; number <= 227; ++number)
    used.insert(number);
  // Why the image reader refused a file.
  for (uint32_t number = 250; number <= 254; ++number)
    used.insert(number);
  // How a file the command line verified differs from the image's.
  for (uint32_t number = 260; number <= 265; ++number)
    used.insert(number);
  // The command line's --help and --version, and why the Linux program
  // started without the administrator's rights.
  for (uint32_t number = 271; number <= 275; ++number)
    used.insert(number);
  // The question before a key above 32999 MB, and the command line's hint.
  used.insert({281, 282});
  // A key that stopped being one, the large-key question of an add, the menu
  // lines a UEFI path does not follow, and a key never started.
  used.insert({290, 291, 292, 293});
  std::set<uint32_t> present;
  uint32_t previous = 0;
  for (const StringTableEntry& entry : StringTable::entries()) {
    EXPECT_GT(entry.number, previous) << "entries out of order or given twice";
    previous = entry.number;
    present.insert(entry.number);
    ASSERT_NE(entry.english, nullptr);
    ASSERT_NE(entry.japanese, nullptr);
    EXPECT_STRNE(entry.english, "") << entry.number;
    EXPECT_STRNE(entry.japanese, "") << entry.number;
    EXPECT_EQ(conversions(entry.english), conversions(entry.japanese)) << entry.number;
    EXPECT_EQ(StringTable::text(entry.number, UiLanguage::English), entry.english);
    EXPECT_EQ(StringTable::text(entry.number, UiLanguage::Japanese), entry.japanese);
  }
  EXPECT_EQ(present, used);
}

TEST(StringTable, LookupByNumberAndLanguage) {
  EXPECT_STREQ(StringTable::text(160, UiLanguage::English), "Error");
  EXPECT_STREQ(StringTable::text(160, UiLanguage::Japanese), "\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"); // エラー
  EXPECT_STREQ(StringTable::text(118, UiLanguage::English), "The %s USB key will now be created.");
  // Line breaks are real ones, not a backslash and an n.
  EXPECT_NE(std::string(StringTable::text(117, UiLanguage::English)).find("wait..\nNOTE:"), std::string::npos);
  EXPECT_EQ(StringTable::text(103, UiLanguage::English), nullptr);
  EXPECT_EQ(StringTable::text(103, UiLanguage::Japanese), nullptr);
  EXPECT_EQ(StringTable::text(0, UiLanguage::English), nullptr);
}

TEST(DialogTemplates, EveryPageInBothLanguagesWithTheSameControls) {
  for (int32_t number : {106, 108, 109, 115, 119, 173, 174}) {
    const DialogTemplate* english = DialogTemplate::find(number, UiLanguage::English);
    const DialogTemplate* japanese = DialogTemplate::find(number, UiLanguage::Japanese);
    ASSERT_NE(english, nullptr) << number;
    ASSERT_NE(japanese, nullptr) << number;
    EXPECT_EQ(english->width, 467);
    EXPECT_EQ(english->height, 308);
    EXPECT_EQ(japanese->width, 400);
    EXPECT_EQ(japanese->height, 328);
    EXPECT_STRNE(english->caption, "");
    EXPECT_STRNE(japanese->caption, "");
    ASSERT_EQ(english->controls.size(), japanese->controls.size()) << number;
    for (size_t i = 0; i < english->controls.size(); ++i) {
      const DialogControl& e = english->controls[i];
      const DialogControl& j = japanese->controls[i];
      EXPECT_EQ(e.kind, j.kind) << number << " #" << i;
      EXPECT_EQ(e.id, j.id) << number << " #" << i;
      EXPECT_EQ(*e.text == '\0', *j.text == '\0') << number << " control " << e.id;
      EXPECT_EQ(e.bitmap, j.bitmap) << number << " #" << i;
    }
  }
  EXPECT_EQ(DialogTemplate::all().size(), 14u);
}

TEST(DialogTemplates, ControlsByNumber) {
  const DialogTemplate* select = DialogTemplate::find(109, UiLanguage::English);
  ASSERT_NE(select, nullptr);
  EXPECT_STREQ(select->caption, "Norwel Tarnwick 2.1 - Select Media");
  const DialogControl* rescan = select->control(1065);
  ASSERT_NE(rescan, nullptr);
  EXPECT_EQ(rescan->kind, ControlKind::PushButton);
  EXPECT_STREQ(rescan->text, "Rescan Source");
  const DialogControl* path = select->control(1095);
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->disabled);
  EXPECT_EQ(select->control(-1), nullptr);
  EXPECT_EQ(select->control(1072), nullptr);
  const DialogTemplate* licence = DialogTemplate::find(173, UiLanguage::English);
  ASSERT_NE(licence, nullptr);
  // Quotes inside a text survive both generators.
  bool quoted = false;
  for (const DialogControl& control : licence->controls)
    quoted |= std::string(control.text).find("the \"Agree\" button") != std::string::npos;
  EXPECT_TRUE(quoted);
  EXPECT_EQ(DialogTemplate::find(110, UiLanguage::English), nullptr);
}
