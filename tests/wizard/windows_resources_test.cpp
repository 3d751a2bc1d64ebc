// The Windows build carries the texts twice over: as resources for the system's
// loader and as the generated table. Both come from resources/; these tests
// read the resources linked into this very program and hold them against the
// table, so a fault in either generator shows.
#ifdef _WIN32

#include "wizard/dialog_template.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

std::wstring wide(const char* utf8) {
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (n <= 0)
    return L"<not UTF-8>";
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

WORD languageId(UiLanguage language) { return static_cast<WORD>(language); }

// A resource's bytes in one language, or an empty view.
struct ResourceBytes {
  const BYTE* data = nullptr;
  DWORD size = 0;
};

ResourceBytes findResource(LPCSTR type, WORD number, WORD language) {
  HRSRC found = FindResourceExA(nullptr, type, MAKEINTRESOURCEA(number), language);
  if (!found)
    return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

// String resources come in blocks of sixteen counted strings; block n + 1
// holds the numbers 16n to 16n + 15.
bool resourceString(uint32_t number, WORD language, std::wstring& out) {
  ResourceBytes block = findResource(RT_STRING, static_cast<WORD>(number / 16 + 1), language);
  if (!block.data)
    return false;
  const WCHAR* p = reinterpret_cast<const WCHAR*>(block.data);
  const WCHAR* end = reinterpret_cast<const WCHAR*>(block.data + block.size);
  for (uint32_t i = 0; i < number % 16; ++i) {
    if (p >= end)
      return false;
    p += 1 + *p;
  }
  if (p >= end || *p == 0 || p + 1 + *p > end)
    return false;
  out.assign(p + 1, *p);
  return true;
}

// Reads an extended dialog template: enough to compare its caption, size and
// controls with the generated table.
class DialogReader {
public:
  explicit DialogReader(ResourceBytes bytes) : p_(bytes.data), end_(bytes.data + bytes.size) {}

  bool ok() const { return ok_; }
  WORD word() { return take<WORD>(); }
  DWORD dword() { return take<DWORD>(); }
  short coordinate() { return take<short>(); }
  // A name or a number: text, or "#n" for a number.
  std::wstring nameOrNumber() {
    WORD first = word();
    if (first == 0xFFFF)
      return L"#" + std::to_wstring(word());
    std::wstring text;
    for (WORD c = first; ok_ && c != 0; c = word())
      text += static_cast<wchar_t>(c);
    return text;
  }
  void alignToDword(const BYTE* start) {
    while ((p_ - start) % 4 != 0)
      take<BYTE>();
  }
  void skip(size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
      take<BYTE>();
  }

private:
  template <class T> T take() {
    if (!ok_ || end_ - p_ < static_cast<ptrdiff_t>(sizeof(T))) {
      ok_ = false;
      return T();
    }
    T value;
    memcpy(&value, p_, sizeof(T));
    p_ += sizeof(T);
    return value;
  }
  const BYTE* p_;
  const BYTE* end_;
  bool ok_ = true;
};

void expectDialogMatches(const DialogTemplate& dialog) {
  std::string where = std::to_string(dialog.number) + "/" + std::to_string(languageId(dialog.language));
  ResourceBytes bytes = findResource(RT_DIALOG, static_cast<WORD>(dialog.number), languageId(dialog.language));
  ASSERT_NE(bytes.data, nullptr) << where;
  DialogReader in(bytes);
  ASSERT_EQ(in.word(), 1) << where; // version of an extended template
  ASSERT_EQ(in.word(), 0xFFFF) << where;
  in.dword(); // help context
  in.dword(); // extended style
  DWORD style = in.dword();
  WORD count = in.word();
  in.coordinate();
  in.coordinate();
  EXPECT_EQ(in.coordinate(), dialog.width) << where;
  EXPECT_EQ(in.coordinate(), dialog.height) << where;
  in.nameOrNumber(); // menu
  in.nameOrNumber(); // window class
  EXPECT_EQ(in.nameOrNumber(), wide(dialog.caption)) << where;
  if (style & DS_SETFONT) {
    EXPECT_EQ(in.word(), 8) << where;
    in.word(); // weight
    in.word(); // italic, character set
    EXPECT_EQ(in.nameOrNumber(), L"MS Shell Dlg") << where;
  }
  ASSERT_EQ(count, dialog.controls.size()) << where;
  for (const DialogControl& control : dialog.controls) {
    in.alignToDword(bytes.data);
    in.dword(); // help context
    in.dword(); // extended style
    DWORD controlStyle = in.dword();
    EXPECT_EQ(in.coordinate(), control.x) << where << " control " << control.id;
    EXPECT_EQ(in.coordinate(), control.y) << where << " control " << control.id;
    EXPECT_EQ(in.coordinate(), control.width) << where << " control " << control.id;
    EXPECT_EQ(in.coordinate(), control.height) << where << " control " << control.id;
    EXPECT_EQ(static_cast<int32_t>(in.dword()), control.id) << where;
    in.nameOrNumber(); // window class
    std::wstring text = in.nameOrNumber();
    if (control.bitmap)
      EXPECT_EQ(text, L"#" + std::to_wstring(control.bitmap)) << where;
    else
      EXPECT_EQ(text, wide(control.text)) << where << " control " << control.id;
    EXPECT_EQ((controlStyle & WS_DISABLED) != 0, control.disabled) << where << " control " << control.id;
    in.skip(in.word()); // creation data
    ASSERT_TRUE(in.ok()) << where << ": template ends early";
  }
}

} // namespace

TEST(WindowsResources, StringTableMatchesTheGeneratedTable) {
  for (const StringTableEntry& entry : StringTable::entries()) {
    std::wstring english, japanese;
    ASSERT_TRUE(resourceString(entry.number, languageId(UiLanguage::English), english)) << entry.number;
    ASSERT_TRUE(resourceString(entry.number, languageId(UiLanguage::Japanese), japanese)) << entry.number;
    EXPECT_EQ(english, wide(entry.english)) << entry.number;
    EXPECT_EQ(japanese, wide(entry.japanese)) << entry.number;
  }
  std::wstring none;
  EXPECT_FALSE(resourceString(103, languageId(UiLanguage::English), none));
}

TEST(WindowsResources, LoadStringFindsTheMessages) {
  // The loader picks the language itself: Japanese on a Japanese system,
  // English otherwise.
  bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  const char* expected = StringTable::text(107, japanese ? UiLanguage::Japanese : UiLanguage::English);
  WCHAR buffer[512];
  int n = LoadStringW(GetModuleHandleW(nullptr), 107, buffer, 512);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::wstring(buffer, static_cast<size_t>(n)), wide(expected));
  EXPECT_EQ(LoadStringW(GetModuleHandleW(nullptr), 103, buffer, 512), 0);
}

TEST(WindowsResources, DialogsMatchTheGeneratedTable) {
  for (const DialogTemplate& dialog : DialogTemplate::all())
    expectDialogMatches(dialog);
}

#endif
