/*
 * Runs a wizard in another process and drives it from outside through window messages, reading
 * back what it shows. A Program starts the executable with an altered environment, finds its sheet
 * by polling the top-level windows, and goes from there to the current page and its controls.
 * Clicks and answers are posted and take effect later, so a caller has to wait for their result,
 * such as a caption, a message box or the exit code. Texts are fetched with a time limit, so that
 * a hung program cannot block the tests.
 */
#include "tests/ui/win32/window_driver.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstdio>
#include <cwchar>

namespace WindowDriver {

namespace {

// Handed through EnumWindows by address: what to look for and, in found, the answer, null while
// nothing matches.
struct Search {
  DWORD processId;
  HWND except;
  HWND found;
  bool wantSheet;
};

// Returns TRUE to go on to the next window and FALSE to stop at a match. The sheet and message
// boxes share the dialog class #32770, so a child numbered 12324 is what tells the sheet apart.
BOOL CALLBACK findTopLevel(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || window == search->except || !IsWindowVisible(window))
    return TRUE;
  wchar_t className[64] = L"";
  GetClassNameW(window, className, 64);
  if (wcscmp(className, L"#32770") != 0)
    return TRUE;
  const bool isSheet = GetDlgItem(window, 12324) != nullptr;
  if (isSheet == search->wantSheet) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The condition is tested before the clock, so it is tried at least once even with a limit of 0.
// The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
// ms.
template <class Condition> bool within(DWORD milliseconds, Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds)
      return false;
    Sleep(20);
  }
  return true;
}

} // namespace

// A window that is gone or does not answer in time leaves the buffer zeroed, which gives an empty
// text.
std::wstring WindowText(HWND window) {
  std::wstring text(65536, L'\0');
  // WM_GETTEXT reaches into the other process and back.
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &length);
  text.resize(wcslen(text.c_str()));
  return text;
}

Program::Program(const std::wstring& exe, const std::wstring& directory, const std::string& lang,
                 const std::vector<std::wstring>& extra) {
  // The child's environment: ours with the locale and the extra entries,
  // which replace ours of the same name.
  auto replaced = [&extra](const wchar_t* entry) {
    // For PATH=x this is 3 + 2 = 5, the length of PATH=; for =C:=C:\dir it is 2 + 2 = 4, the
    // length of =C:=.
    const size_t name = wcscspn(entry + 1, L"=") + 2; // with its "=", past a leading one
    for (const std::wstring& mine : extra)
      if (mine.size() >= name && _wcsnicmp(entry, mine.c_str(), name) == 0)
        return true;
    return _wcsnicmp(entry, L"LANG=", 5) == 0 || _wcsnicmp(entry, L"LC_ALL=", 7) == 0;
  };
  std::vector<std::wstring> entries;
  for (const wchar_t* p = GetEnvironmentStringsW(); *p; p += wcslen(p) + 1)
    if (!replaced(p))
      entries.push_back(p);
  entries.push_back(L"LANG=" + std::wstring(lang.begin(), lang.end()));
  entries.push_back(L"LC_ALL=" + std::wstring(lang.begin(), lang.end()));
  for (const std::wstring& entry : extra)
    entries.push_back(entry);
  std::wstring block;
  for (const std::wstring& entry : entries)
    block += entry + L'\0';
  // Each entry has brought its own zero; one more ends the block.
  block += L'\0';
  // CreateProcessW may write into the command line, so it gets a buffer that can be changed.
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      block.data(), directory.c_str(), &startup, &process_))
    std::fprintf(stderr, "could not start the program: error %lu\n", GetLastError());
}

// A program still running, as after a failed test, is ended with code 99 so that it does not
// outlive its test.
Program::~Program() {
  if (process_.hProcess) {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
}

HWND Program::Sheet(DWORD milliseconds) {
  // The handle is kept between calls and looked for again only once its window is gone.
  if (sheet_ && IsWindow(sheet_))
    return sheet_;
  Search search{process_.dwProcessId, nullptr, nullptr, true};
  within(milliseconds, [&] {
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  sheet_ = search.found;
  return sheet_;
}

HWND Program::MessageBoxWindow(DWORD milliseconds) {
  Search search{process_.dwProcessId, sheet_, nullptr, false};
  within(milliseconds, [&] {
    search.found = nullptr;
    EnumWindows(findTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr;
  });
  return search.found;
}

std::wstring Program::AnswerMessage(int answer, DWORD milliseconds) {
  HWND box = MessageBoxWindow(milliseconds);
  if (!box)
    return L"<no message box>";
  // The box's text is its static control 0xFFFF.
  std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
  // Caption and text are both read before the answer is posted, since the box goes away with it.
  lastMessageCaption = WindowText(box);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
  // Waits for the box to go, so that the next search does not find this one again.
  within(5000, [&] { return !IsWindow(box); });
  return text;
}

// Posted, not sent: a click that opens a modal box would hold a sent message until the box is
// answered.
void Program::PressSheetButton(int control) { PostMessageW(GetDlgItem(Sheet(), control), BM_CLICK, 0, 0); }

HWND Program::CurrentPage() {
  DWORD_PTR page = 0;
  SendMessageTimeoutW(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0, SMTO_ABORTIFHUNG, 5000, &page);
  return reinterpret_cast<HWND>(page);
}

void Program::ClickPageControl(int control) { PostMessageW(GetDlgItem(CurrentPage(), control), BM_CLICK, 0, 0); }

void Program::SetPageText(int control, const std::wstring& text) {
  // The system copies the text of WM_SETTEXT into the other process, which it does for a sent
  // message but not a posted one.
  SendMessageTimeoutW(GetDlgItem(CurrentPage(), control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
}

std::wstring Program::Caption() { return WindowText(Sheet()); }

bool Program::WaitForCaption(const std::wstring& caption, DWORD milliseconds) {
  return within(milliseconds, [&] { return Caption() == caption; });
}

std::vector<ShownControl> Program::PageControls() {
  std::vector<ShownControl> shown;
  // Children in the order they were made, which is the template's order.
  for (HWND child = GetWindow(CurrentPage(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ShownControl control{};
    control.id = GetDlgCtrlID(child);
    wchar_t className[64] = L"";
    GetClassNameW(child, className, 64);
    control.className = className;
    control.text = WindowText(child);
    GetWindowRect(child, &control.rect);
    control.style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    control.visible = IsWindowVisible(child);
    shown.push_back(control);
  }
  return shown;
}

std::wstring Program::PageText(int control) { return WindowText(GetDlgItem(CurrentPage(), control)); }

// STILL_ACTIVE stands for a program that has not ended in the given time.
DWORD Program::ExitCode(DWORD milliseconds) {
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0)
    return STILL_ACTIVE;
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// Copies the window's rectangle from the screen into a 24-bit BMP file, so whatever covers the
// window is in the picture too.
bool Screenshot(HWND window, const std::wstring& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // GDI may batch its drawing; the bits are complete only after the flush.
  GdiFlush();
  // Rows of a BMP are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + size;
  bool written = false;
  if (FILE* out = _wfopen(path.c_str(), L"wb")) {
    written = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
              fwrite(bits, 1, size, out) == size;
    fclose(out);
  }
  // A bitmap cannot be deleted properly while it is selected into a device context.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

// The room the control's text takes in the given weight, for comparison with its rectangle. A
// Static wraps at its present width, so mostly its height grows; the others are measured as one
// line, so their width grows.
SIZE NeededSize(const ShownControl& control, bool bold) {
  // The pages' font: the shell's dialog font at 8 points, as the templates ask.
  HDC dc = GetDC(nullptr);
  // A negative height asks for the character height without internal leading: at 96 dpi, 8 points
  // become -11.
  HFONT font = CreateFontW(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                           DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg 2");
  HGDIOBJ old = SelectObject(dc, font);
  const int width = control.rect.right - control.rect.left;
  RECT needed{0, 0, width, 0};
  SIZE size{};
  if (control.className == L"Static") {
    DrawTextW(dc, control.text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    size = {needed.right, needed.bottom};
  } else {
    DrawTextW(dc, control.text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const DWORD type = control.style & BS_TYPEMASK;
    const bool box =
        type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON || type == BS_AUTOCHECKBOX || type == BS_CHECKBOX;
    // A radio button or check box draws its mark and a gap before the text.
    size = {needed.right + (box ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 4), needed.bottom};
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return size;
}

} // namespace WindowDriver
