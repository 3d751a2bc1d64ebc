// A page's controls bound to the items of a real dialog made from the
// program's resources: texts cross in UTF-8 both ways whatever the system's
// code page, lists keep their order, and the states reach the windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <richedit.h>

#include "ui/win32/dialog_page_controls.h"
#include "ui/win32/utf16.h"
#include "wizard/wizard_numbers.h"

using Win32Host::DialogPageControls;

namespace {

INT_PTR CALLBACK quietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A page dialog of the program, in English.
class PageDialog {
public:
  explicit PageDialog(int32_t number) {
    // The classes the pages use, as the program registers them.
    LoadLibraryW(L"RICHED20.DLL");
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&classes);
    // A page is a child window: it needs a parent.
    parent_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    HRSRC found = FindResourceExW(nullptr, RT_DIALOG, MAKEINTRESOURCEW(number), 1033);
    if (found && parent_)
      window_ = CreateDialogIndirectParamW(nullptr,
                                           static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(nullptr, found))),
                                           parent_, quietDialog, 0);
  }
  ~PageDialog() {
    if (parent_)
      DestroyWindow(parent_);
  }
  HWND window() const { return window_; }

private:
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
};

// "クイルスタート 試験 — Édition" in UTF-8.
const std::string productName = "\xE3\x82\xAF\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88 "
                                "\xE8\xA9\xA6\xE9\xA8\x93 \xE2\x80\x94 \xC3\x89\x64ition";

} // namespace

TEST(DialogPageControls, TextsCrossAsUtf8BothWays) {
  PageDialog dialog(Page::FormatCopy);
  ASSERT_NE(dialog.window(), nullptr);
  DialogPageControls controls(dialog.window());
  controls.setText(Control::ProductLine, productName);
  wchar_t shown[256] = L"";
  GetDlgItemTextW(dialog.window(), Control::ProductLine, shown, 256);
  EXPECT_EQ(std::wstring(shown), L"\u30AF\u30A4\u30EB\u30B9\u30BF\u30FC\u30C8 \u8A66\u9A13 \u2014 \u00C9dition");
  EXPECT_EQ(controls.text(Control::ProductLine), productName);
  controls.setText(Control::Status, "");
  EXPECT_EQ(controls.text(Control::Status), "");
}

TEST(DialogPageControls, ListsSortTheirEntriesAndSelect) {
  PageDialog dialog(Page::SelectMedia);
  ASSERT_NE(dialog.window(), nullptr);
  DialogPageControls controls(dialog.window());
  EXPECT_EQ(controls.addListEntry(Control::DriveList, "F: " + productName), 0);
  EXPECT_EQ(controls.addListEntry(Control::DriveList, "D: DISC"), 0);
  EXPECT_EQ(controls.listCount(Control::DriveList), 2);
  EXPECT_EQ(controls.listEntry(Control::DriveList, 1), "F: " + productName);
  EXPECT_EQ(controls.selection(Control::DriveList), -1);
  controls.select(Control::DriveList, 1);
  EXPECT_EQ(controls.selection(Control::DriveList), 1);
  controls.deleteListEntry(Control::DriveList, 0);
  EXPECT_EQ(controls.listEntry(Control::DriveList, 0), "F: " + productName);
  EXPECT_EQ(controls.listEntry(Control::DriveList, 5), "");
}

TEST(DialogPageControls, StatesReachTheWindows) {
  PageDialog dialog(Page::SelectMedia);
  ASSERT_NE(dialog.window(), nullptr);
  DialogPageControls controls(dialog.window());
  controls.setChecked(Control::FileSource, true);
  EXPECT_TRUE(controls.checked(Control::FileSource));
  EXPECT_EQ(IsDlgButtonChecked(dialog.window(), Control::FileSource), BST_CHECKED);
  controls.setChecked(Control::FileSource, false);
  EXPECT_FALSE(controls.checked(Control::FileSource));
  controls.setEnabled(Control::Browse, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.window(), Control::Browse)));
  controls.setEnabled(Control::Browse, false);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.window(), Control::Browse)));
  controls.setVisible(Control::SelectionNote, false);
  EXPECT_FALSE(GetWindowLongPtrW(GetDlgItem(dialog.window(), Control::SelectionNote), GWL_STYLE) & WS_VISIBLE);
}

TEST(DialogPageControls, BoldIsACopyOfTheControlsFontAtWeight700) {
  PageDialog dialog(Page::InsertMedia);
  ASSERT_NE(dialog.window(), nullptr);
  DialogPageControls controls(dialog.window());
  HWND caution = GetDlgItem(dialog.window(), Control::Caution);
  LOGFONTW before{}, after{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(caution, WM_GETFONT, 0, 0)), sizeof before, &before);
  controls.makeBold(Control::Caution);
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(caution, WM_GETFONT, 0, 0)), sizeof after, &after);
  EXPECT_EQ(after.lfWeight, FW_BOLD);
  EXPECT_EQ(after.lfHeight, before.lfHeight);
  EXPECT_STREQ(after.lfFaceName, before.lfFaceName);
}

// The licence box takes the UTF-8 text whole, however many blocks the
// control asks for, whatever the system's code page, and is then read-only.
// The box is an ANSI window: its text is read back as the control holds it,
// in UTF-16, not through the system's code page, which lacks some of it.
TEST(DialogPageControls, PlainTextIsStreamedWholeAndReadOnly) {
  PageDialog dialog(Page::Licence);
  ASSERT_NE(dialog.window(), nullptr);
  DialogPageControls controls(dialog.window());
  std::string text = "\xE2\x80\x9C\xC3\xA9t\xC3\xA9\xE2\x80\x9D \xE6\x97\xA5\xE6\x9C\xAC\r\n";
  for (int i = 0; i < 3000; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  controls.showPlainText(Control::LicenceText, text);
  HWND box = GetDlgItem(dialog.window(), Control::LicenceText);
  GETTEXTLENGTHEX lengthOf{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const int length = static_cast<int>(SendMessageW(box, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthOf), 0));
  std::wstring shown(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(shown.size() * sizeof(wchar_t));
  get.flags = GT_USECRLF;
  get.codepage = 1200;
  SendMessageW(box, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(shown.data()));
  EXPECT_EQ(shown.rfind(L"\u201C\u00E9t\u00E9\u201D \u65E5\u672C", 0), 0u);
  EXPECT_NE(shown.find(L"line 0"), std::wstring::npos);
  EXPECT_NE(shown.find(L"line 2999"), std::wstring::npos);
  EXPECT_GT(length, 30000);
  EXPECT_TRUE(GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(SendMessageW(box, EM_GETOPTIONS, 0, 0) & ECO_SAVESEL);
}
