// The format/copy page's progress bar and its line of figures.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "ui/win32/transfer_progress_bar.h"

using Win32Host::TransferProgressBar;

namespace {

constexpr uint64_t MB = 1 << 20;

TransferProgress image(uint64_t done, uint64_t total) { return {TransferProgress::Kind::Image, 1, 2, done, total}; }

} // namespace

TEST(TransferProgressBar, FiguresLine) {
  struct Case {
    TransferProgress progress;
    double seconds;
    const char* line;
  } cases[] = {
      {image(30 * MB, 120 * MB), 20.0, "25 %   30 / 120 MB   1.5 MB/s"},
      // Too early for a rate worth showing.
      {image(0, 120 * MB), 0.0, "0 %   0 / 120 MB"},
      {image(120 * MB, 120 * MB), 60.0, "100 %   120 / 120 MB   2.0 MB/s"},
      // A CD/DVD's script: only how far, and never past full though it may
      // write more than the disc holds.
      {{TransferProgress::Kind::Drive, 0, 0, 42 * MB, 100 * MB}, 5.0, "42 %"},
      {{TransferProgress::Kind::Drive, 0, 0, 150 * MB, 100 * MB}, 5.0, "100 %"},
      {{TransferProgress::Kind::Drive, 0, 0, 0, 0}, 5.0, "0 %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TransferProgressBar::Figures(c.progress, c.seconds), c.line);
}

// Placed under the animation, inside its width, and moved by each report.
TEST(TransferProgressBar, SitsUnderTheAnimationAndFollowsTheReports) {
  HWND page = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  HWND animation = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 100, 300, 400, 50, page,
                                   reinterpret_cast<HMENU>(1071), nullptr, nullptr);
  ASSERT_NE(animation, nullptr);
  TransferProgressBar bar(page, 1071);
  RECT under, placed;
  GetWindowRect(animation, &under);
  GetWindowRect(bar.Bar(), &placed);
  EXPECT_GE(placed.top, under.bottom);
  EXPECT_EQ(placed.left, under.left);
  EXPECT_EQ(placed.right, under.right);
  GetWindowRect(bar.FiguresLine(), &under);
  EXPECT_GE(under.top, placed.bottom);

  bar.Show(image(0, 200 * MB));
  EXPECT_EQ(SendMessageW(bar.Bar(), PBM_GETPOS, 0, 0), 0);
  bar.Show(image(50 * MB, 200 * MB));
  EXPECT_EQ(SendMessageW(bar.Bar(), PBM_GETPOS, 0, 0), 250);
  bar.Show(image(200 * MB, 200 * MB));
  EXPECT_EQ(SendMessageW(bar.Bar(), PBM_GETPOS, 0, 0), 1000);
  wchar_t line[128] = L"";
  GetWindowTextW(bar.FiguresLine(), line, 128);
  // Reports this close together give no rate yet.
  EXPECT_EQ(std::wstring(line), L"100 %   200 / 200 MB");
  DestroyWindow(page);
}
