/*
 * Shows a transfer's progress on a wizard page as a native progress bar with a centred line of
 * figures below it. The constructor makes both as child windows of the page, so they are destroyed
 * with it. A report then goes through Show, which works out the elapsed time, moves the bar and
 * has Figures build the text.
 */
#include "ui/win32/transfer_progress_bar.h"

#include <commctrl.h>

#include <cstdio>

#include "ui/win32/utf16.h"

namespace Win32Host {

namespace {

// The bar's range: the thousandths the transfer reports.
constexpr int Steps = 1000;

} // namespace

TransferProgressBar::TransferProgressBar(HWND page, int under) {
  RECT anchor{};
  GetWindowRect(GetDlgItem(page, under), &anchor);
  // Child windows are placed in the page's client coordinates, but GetWindowRect answers in screen
  // coordinates.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&anchor), 2);
  // Gaps and heights in dialog units, so that both languages' pages scale.
  RECT units{0, 2, 9, 11};
  MapDialogRect(page, &units);
  const int width = anchor.right - anchor.left;
  const int gap = units.top;
  const int barHeight = units.right;
  const int lineHeight = units.bottom;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, anchor.left, anchor.bottom + gap, width,
                         barHeight, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(BarControl)), instance, nullptr);
  figures_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, anchor.left,
                             anchor.bottom + 2 * gap + barHeight, width, lineHeight, page,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(FiguresControl)), instance, nullptr);
  // A control made with CreateWindowExW starts with the system font, not the page's.
  SendMessageW(figures_, WM_SETFONT, SendMessageW(page, WM_GETFONT, 0, 0), FALSE);
  SendMessageW(bar_, PBM_SETRANGE32, 0, Steps);
}

std::string TransferProgressBar::Figures(const TransferProgress& progress, double seconds) {
  char line[128];
  // The division rounds down, so 999 thousandths still read 99 %.
  const int percent = static_cast<int>(progress.permille() / 10);
  if (progress.kind != TransferProgress::Kind::Image) {
    std::snprintf(line, sizeof line, "%d %%", percent);
    return line;
  }
  const double megabytes = static_cast<double>(progress.bytesDone) / (1 << 20);
  const unsigned long long totalMB = progress.bytesTotal >> 20;
  // The first report comes with 0 seconds, which cannot be divided by; 50 MB after 4 seconds read
  // 12.5 MB/s.
  if (seconds > 0.2)
    std::snprintf(line, sizeof line, "%d %%   %.0f / %llu MB   %.1f MB/s", percent, megabytes, totalMB,
                  megabytes / seconds);
  else
    std::snprintf(line, sizeof line, "%d %%   %.0f / %llu MB", percent, megabytes, totalMB);
  return line;
}

void TransferProgressBar::Show(const TransferProgress& progress) {
  const auto now = std::chrono::steady_clock::now();
  // A report of no bytes restarts the clock, so the rate leaves out the time before it.
  if (!started_ || progress.bytesDone == 0) {
    started_ = true;
    start_ = now;
  }
  const double seconds = std::chrono::duration<double>(now - start_).count();
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(progress.permille()), 0);
  SetWindowTextW(figures_, toWide(Figures(progress, seconds)).c_str());
}

} // namespace Win32Host
