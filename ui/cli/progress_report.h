#pragma once
// The progress of a key on standard error. On a terminal one line is
// redrawn in place: the step, its percentage, the MB done and the rate.
// Elsewhere (a log, a pipe, or when asked for plain lines) each step gets a
// line and each further tenth of a step's bytes another, so that a log
// stays short and every line in it stays true.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "ui/cli/cli_console.h"

class ProgressReport {
public:
  // Seconds since some fixed moment; a test gives its own clock.
  using Clock = std::function<double()>;

  ProgressReport(CliConsole& console, bool inPlace, Clock clock = steadySeconds);

  // A new step begins; its name is the first line of `text`. An empty text
  // ends the step shown without naming another.
  void step(const std::string& text);
  // Bytes done of the step's total (0 when the total is unknown).
  void bytes(uint64_t done, uint64_t total);
  // A line of its own (a message, a result), kept apart from a line being
  // redrawn.
  void line(const std::string& text);
  // Ends a line being redrawn, before anything else writes to the console.
  void settle();
  // The run is ending: settles, and what is reported afterwards (by a
  // thread still measuring a key that went) is not shown.
  void stop();

  static double steadySeconds();

private:
  void settleLocked();
  // The page's thread and the transfer's both report.
  std::mutex mutex_;
  std::string describe(uint64_t done, uint64_t total, unsigned percent) const;

  CliConsole& console_;
  bool inPlace_;
  Clock clock_;
  std::string step_;
  double stepStarted_ = 0;
  // The tenths already printed in plain mode; -1 before the first.
  int tenthsShown_ = -1;
  std::size_t drawnLength_ = 0;
  bool stopped_ = false;
};
