#pragma once
// Drives a wizard program in another process from outside, as a user would:
// finds its windows, presses its buttons and answers its message boxes with
// window messages, reads what its pages show and takes screenshots.

#include <windows.h>

#include <string>
#include <vector>

namespace WindowDriver {

struct ShownControl {
  int id;
  std::wstring className;
  std::wstring text;
  RECT rect; // screen coordinates
  DWORD style;
  bool visible;
};

class Program {
public:
  // Starts `exe` in `directory` with the Unix locale `lang` (LANG) and
  // `extra` environment entries ("NAME=value").
  Program(const std::wstring& exe, const std::wstring& directory, const std::string& lang,
          const std::vector<std::wstring>& extra = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The wizard's sheet, once it is shown; nullptr after `milliseconds`.
  HWND Sheet(DWORD milliseconds = 20000);
  // A message box of the program other than the sheet, once one is shown.
  HWND MessageBoxWindow(DWORD milliseconds = 20000);
  // The message box's text, then OK (or the button `answer`) pressed.
  std::wstring AnswerMessage(int answer = IDOK, DWORD milliseconds = 20000);
  // The caption of the last message box answered.
  std::wstring lastMessageCaption;

  // Presses a button of the sheet (12323 Back, 12324 Next, 12325 Finish,
  // IDCANCEL) or of the current page.
  void PressSheetButton(int control);
  void ClickPageControl(int control);
  void SetPageText(int control, const std::wstring& text);
  // The current page's template caption shown as the window's caption.
  std::wstring Caption();
  HWND CurrentPage();
  // Waits until the window's caption is `caption`; false after the time.
  bool WaitForCaption(const std::wstring& caption, DWORD milliseconds = 20000);
  std::vector<ShownControl> PageControls();
  // The text of a control of the current page.
  std::wstring PageText(int control);
  // Waits for the end of the program; its exit code, or STILL_ACTIVE.
  DWORD ExitCode(DWORD milliseconds = 30000);

private:
  PROCESS_INFORMATION process_{};
  HWND sheet_ = nullptr;
};

// The text of any window, read across processes.
std::wstring WindowText(HWND window);

// Writes the sheet's part of the screen as a 24-bit BMP.
bool Screenshot(HWND window, const std::wstring& path);

// What a control needs to show its text whole, in pixels.
SIZE NeededSize(const ShownControl& control, bool bold);

} // namespace WindowDriver
