#pragma once
// The progress bar of the format/copy page, under the animation, and a line
// of figures beneath it: the percentage, and for an image the megabytes
// written of the total and the rate. Made when the page is, fed on the
// page's thread while the transfer runs.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "transfer/transfer_progress.h"

namespace Win32Host {

class TransferProgressBar {
public:
  // Control numbers of our own, beside those of the page's dialog.
  static constexpr int BarControl = 1201;
  static constexpr int FiguresControl = 1202;

  // Places both below the control `under` of `page`.
  TransferProgressBar(HWND page, int under);

  void Show(const TransferProgress& progress);

  // The figures line for a report, `seconds` after the first one.
  static std::string Figures(const TransferProgress& progress, double seconds);

  HWND Bar() const { return bar_; }
  HWND FiguresLine() const { return figures_; }

private:
  HWND bar_ = nullptr;
  HWND figures_ = nullptr;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_;
};

} // namespace Win32Host
