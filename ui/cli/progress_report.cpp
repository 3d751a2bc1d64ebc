/*
 * Turns step and byte reports into console text, with one mutex keeping the threads' output and
 * state apart. A step records its name and start time, and the byte counts that follow are
 * measured against them. A drawn length above zero means that a line is still open on the
 * terminal, and it is ended before a new step or message is written.
 */
#include "ui/cli/progress_report.h"

#include "transfer/transfer_progress.h"
#include "ui/cli/cli_texts.h"

namespace {

constexpr double MB = 1024.0 * 1024.0;

} // namespace

ProgressReport::ProgressReport(CliConsole& console, bool inPlace, Clock clock)
    : console_(console), inPlace_(inPlace), clock_(std::move(clock)) {}

double ProgressReport::steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ProgressReport::step(const std::string& text) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stopped_)
    return;
  settleLocked();
  step_ = text.substr(0, text.find('\n'));
  stepStarted_ = clock_();
  tenthsShown_ = -1;
  if (step_.empty())
    return;
  if (inPlace_) {
    console_.err(step_);
    drawnLength_ = step_.size();
  } else {
    console_.err(step_ + "\n");
  }
}

std::string ProgressReport::describe(uint64_t done, uint64_t total, unsigned percent) const {
  const double elapsed = clock_() - stepStarted_;
  // With 10 MB done after 4 seconds the rate is 2.5; with no time passed it is 0, which avoids a
  // division by zero.
  const double rate = elapsed > 0 ? done / MB / elapsed : 0.0;
  if (total == 0)
    return formatText("%s  %.1f MB  %.1f MB/s", step_.c_str(), done / MB, rate);
  return formatText("%s  %3u%%  %.1f MB  %.1f MB/s", step_.c_str(), percent, done / MB, rate);
}

void ProgressReport::bytes(uint64_t done, uint64_t total) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stopped_)
    return;
  const unsigned percent = progressPermille(done, total) / 10;
  if (inPlace_) {
    const std::string text = describe(done, total, percent);
    // Spaces wipe what is left of a longer line drawn before.
    const std::size_t pad = drawnLength_ > text.size() ? drawnLength_ - text.size() : 0;
    console_.err("\r" + text + std::string(pad, ' '));
    // The padding is left out of the count, since those places are already blank.
    drawnLength_ = text.size();
    return;
  }
  if (total == 0)
    return;
  // At 43 percent the tenth is 4: it is printed if the last one shown was 1, skipping 2 and 3, and
  // not again at 47. Nothing is printed below 10 percent.
  const int tenths = static_cast<int>(percent / 10);
  if (tenths <= tenthsShown_ || tenths == 0)
    return;
  tenthsShown_ = tenths;
  console_.err(describe(done, total, percent) + "\n");
}

void ProgressReport::line(const std::string& text) {
  std::lock_guard<std::mutex> hold(mutex_);
  settleLocked();
  console_.err(text);
}

void ProgressReport::settle() {
  std::lock_guard<std::mutex> hold(mutex_);
  settleLocked();
}

void ProgressReport::stop() {
  std::lock_guard<std::mutex> hold(mutex_);
  settleLocked();
  stopped_ = true;
}

// The caller must hold the mutex, which cannot be locked twice by one thread. In plain mode the
// drawn length stays 0, so nothing is written.
void ProgressReport::settleLocked() {
  if (inPlace_ && drawnLength_ > 0)
    console_.err("\n");
  drawnLength_ = 0;
}
