/*
 * Turns each request for a control into a window message or call on the page's dialog item, and
 * converts text between UTF-8 and UTF-16 on the way. Most calls keep no state and read the control
 * afresh. The exceptions are the bold fonts, which are collected here and deleted with the object,
 * and the long text, which is fed to the rich edit through a callback that remembers its offset.
 */
#include "ui/win32/dialog_page_controls.h"

#include <commctrl.h>
#include <richedit.h>

#include <cstring>

#include "ui/win32/utf16.h"

namespace Win32Host {

namespace {

// The rich edit asks for the text in blocks; each is served from the bytes.
struct StreamSource {
  const std::string& bytes;
  size_t offset;
};

// Hands over at most `wanted` bytes and moves the offset on. With 10 bytes and blocks of 4 it
// gives 4, 4, 2 and then 0, and the 0 ends the stream. The return value is an error code, so it
// stays 0.
DWORD CALLBACK readBlock(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const size_t left = source->bytes.size() - source->offset;
  const size_t count = left < static_cast<size_t>(wanted) ? left : static_cast<size_t>(wanted);
  memcpy(buffer, source->bytes.data() + source->offset, count);
  source->offset += count;
  *given = static_cast<LONG>(count);
  return 0;
}

} // namespace

DialogPageControls::~DialogPageControls() {
  // WM_SETFONT does not hand a font over to the control, so the copies are freed here.
  for (HFONT font : boldFonts_)
    DeleteObject(font);
}

std::string DialogPageControls::text(int32_t control) {
  HWND window = item(control);
  const int length = GetWindowTextLengthW(window);
  // The length leaves out the closing null, but the call's buffer size counts it: "abc" gives 3
  // and needs room for 4. The text is then cut to what was really copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return toUtf8(text);
}

void DialogPageControls::setText(int32_t control, const std::string& text) {
  SetWindowTextW(item(control), toWide(text).c_str());
}

void DialogPageControls::showPlainText(int32_t control, const std::string& text) {
  // Streamed in, as UTF-16: a text longer than a window text takes.
  const std::wstring wide = toWide(text);
  // The stream counts bytes, not characters: three UTF-16 units make 6 bytes. EM_STREAMIN returns
  // only when the reading is over, so these locals live long enough.
  const std::string units(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  StreamSource source{units, 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = readBlock;
  send(control, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
  send(control, EM_SETOPTIONS, ECOOP_OR, ECO_READONLY | ECO_SAVESEL);
}

void DialogPageControls::makeBold(int32_t control) {
  HFONT font = reinterpret_cast<HFONT>(send(control, WM_GETFONT));
  LOGFONTW description{};
  // WM_GETFONT gives null for a control that uses the system font; the default GUI font is the
  // pattern then.
  if (!font || !GetObjectW(font, sizeof description, &description))
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
  description.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&description);
  if (!bold)
    return;
  // Kept only once it exists; if creation failed, the control stays with its old font.
  boldFonts_.push_back(bold);
  send(control, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
}

bool DialogPageControls::checked(int32_t control) { return send(control, BM_GETCHECK) == BST_CHECKED; }

void DialogPageControls::setChecked(int32_t control, bool checked) {
  send(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

void DialogPageControls::setEnabled(int32_t control, bool enabled) { EnableWindow(item(control), enabled); }

void DialogPageControls::setVisible(int32_t control, bool visible) {
  ShowWindow(item(control), visible ? SW_SHOW : SW_HIDE);
}

int DialogPageControls::listCount(int32_t control) { return static_cast<int>(send(control, CB_GETCOUNT)); }

std::string DialogPageControls::listEntry(int32_t control, int index) {
  const LRESULT length = send(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  // An index outside the list gives CB_ERR, which becomes an empty string.
  if (length == CB_ERR)
    return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = send(control, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == CB_ERR ? 0 : static_cast<size_t>(got));
  return toUtf8(text);
}

// Returns the new entry's index, or a negative value when the list box could not take it. In a
// sorted list the index need not be the last.
int DialogPageControls::addListEntry(int32_t control, const std::string& text) {
  const std::wstring wide = toWide(text);
  return static_cast<int>(send(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

void DialogPageControls::deleteListEntry(int32_t control, int index) {
  send(control, CB_DELETESTRING, static_cast<WPARAM>(index));
}

// Gives -1 when nothing is selected; passing -1 to `select` clears the selection.
int DialogPageControls::selection(int32_t control) { return static_cast<int>(send(control, CB_GETCURSEL)); }

void DialogPageControls::select(int32_t control, int index) { send(control, CB_SETCURSEL, static_cast<WPARAM>(index)); }

void DialogPageControls::openClip(int32_t control, int32_t clipResource) {
  send(control, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
       reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(clipResource)));
}

void DialogPageControls::playClip(int32_t control) {
  // From the first frame to the last, over and over.
  send(control, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF));
}

void DialogPageControls::stopClip(int32_t control) { send(control, ACM_STOP); }

// Opening a null clip makes the control close the one it holds.
void DialogPageControls::closeClip(int32_t control) { send(control, ACM_OPENW, 0, 0); }

// RDW_UPDATENOW paints before the call returns, so the page is up to date even if the thread is
// then kept busy.
void DialogPageControls::repaint() {
  RedrawWindow(page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

} // namespace Win32Host
