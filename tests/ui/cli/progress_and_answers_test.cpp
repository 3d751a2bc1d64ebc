// The progress lines on a terminal and in a log, and the answers given to
// the wizard's message boxes.
#include "tests/ui/cli/cli_bench.h"
#include "ui/cli/cli_wizard_host.h"
#include "ui/cli/message_answers.h"
#include "ui/cli/progress_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using CliBench::RecordingConsole;

// The 64-bit type carries into every product, so a size such as 40 * MB is computed and passed as
// uint64_t.
constexpr uint64_t MB = 1 << 20;

// The report reads time through the lambda, which returns `now` by reference. Setting `now` before
// a call therefore fixes the rate printed, with no real waiting.
TEST(ProgressReport, PlainLinesPerStepAndPerTenth) {
  RecordingConsole console;
  double now = 0;
  ProgressReport report(console, false, [&] { return now; });
  report.step("Formatting USB Key...");
  // Only the text before the line break becomes the step's label; the NOTE after it appears
  // nowhere in the expected output.
  report.step("Copying source files to USB key.  Please wait..\nNOTE: the rest of the status");
  // 2 MB a second throughout.
  for (uint64_t done = 0; done <= 40 * MB; done += 2 * MB) {
    // At 4 MB the clock reads 2 s, which gives the 2.0 MB/s expected on each line.
    now = static_cast<double>(done) / (2 * MB);
    // Each call adds 5%, so the 21 calls give ten lines: 0% and the odd steps such as 5% and 15%
    // print nothing.
    report.bytes(done, 40 * MB);
  }
  EXPECT_EQ(console.errors(), "Formatting USB Key...\n"
                              "Copying source files to USB key.  Please wait..\n"
                              "Copying source files to USB key.  Please wait..   10%  4.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   20%  8.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   30%  12.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   40%  16.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   50%  20.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   60%  24.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   70%  28.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   80%  32.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..   90%  36.0 MB  2.0 MB/s\n"
                              "Copying source files to USB key.  Please wait..  100%  40.0 MB  2.0 MB/s\n");
}

// On a terminal a step's text is left without a line break, and each update starts with a carriage
// return to draw over it.
TEST(ProgressReport, OneLineRedrawnOnATerminal) {
  RecordingConsole console;
  double now = 0;
  ProgressReport report(console, true, [&] { return now; });
  report.step("Copying");
  now = 1;
  report.bytes(5 * MB, 10 * MB);
  now = 2;
  report.bytes(10 * MB, 10 * MB);
  // The open progress line must be ended before the message, hence the line break expected after
  // the second 5.0 MB/s.
  report.line("A message\n");
  report.step("Verifying");
  now = 4;
  // With a total of 0 no percentage is shown. The rate counts from the step's start at 2 s: 1 MB
  // in 2 s is 0.5 MB/s.
  report.bytes(1 * MB, 0);
  report.settle();
  EXPECT_EQ(console.errors(), "Copying\rCopying   50%  5.0 MB  5.0 MB/s\rCopying  100%  10.0 MB  5.0 MB/s\nA message\n"
                              "Verifying\rVerifying  1.0 MB  0.5 MB/s\n");
}

TEST(ProgressReport, AShorterLineWipesTheLongerOneBeforeIt) {
  RecordingConsole console;
  double now = 0;
  ProgressReport report(console, true, [&] { return now; });
  report.step("Copying with a long name");
  // No time has passed since the step began, and the rate must come out as 0.0.
  report.bytes(0, 10 * MB);
  EXPECT_EQ(console.errors(), "Copying with a long name\rCopying with a long name    0%  0.0 MB  0.0 MB/s");
  report.step("Short");
  // Six characters are the line break and "Short": the new step begins on a line of its own.
  EXPECT_EQ(console.errors().substr(console.errors().size() - 6), "\nShort");
}

TEST(MessageAnswers, OkBoxesAreAnsweredAtOnce) {
  auto never = [] { return 0u; };
  // The hour's wait would hang the test if an Ok box waited for an interrupt.
  EXPECT_EQ(answerMessage(MessageButtons::Ok, 0, never, std::chrono::hours(1)), MessageAnswer::Ok);
}

TEST(MessageAnswers, ASecondCtrlCIsYesAndNoneIsNo) {
  std::atomic<unsigned> interrupts{1};
  auto count = [&] { return interrupts.load(); };
  // The count stays at the 1 passed in, so the 30 ms run out and the answer is No.
  EXPECT_EQ(answerMessage(MessageButtons::YesNoCancel, 1, count, std::chrono::milliseconds(30)), MessageAnswer::No);

  std::thread second([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++interrupts;
  });
  // The thread raises the count to 2 after about 50 ms; the 30 s are only an upper limit.
  EXPECT_EQ(answerMessage(MessageButtons::YesNoCancel, 1, count, std::chrono::seconds(30)), MessageAnswer::Yes);
  second.join();
}

// The run's yes to a large key answers the wizard's question about it and no
// other: a Yes/No box besides is answered as every question is.
TEST(MessageAnswers, TheLargeKeysYesAnswersOnlyItsQuestion) {
  for (bool confirmed : {true, false}) {
    SCOPED_TRACE(confirmed);
    RecordingConsole console;
    const CliOptions options;
    CliSession session(
        options, console, [](int) {}, std::chrono::milliseconds(30));
    CliWizardHost host(session);
    host.largeKeyConfirmed = confirmed;
    EXPECT_EQ(host.confirmLargeKey("The selected USB disk is larger than 32999 MB."), confirmed);
    EXPECT_EQ(console.errors(), "");
    EXPECT_EQ(host.showMessage("Another question?", MessageIcon::Warning, MessageButtons::YesNo, nullptr),
              MessageAnswer::No);
    // rfind from position 0 can match only at the start, so text after the question is left open.
    EXPECT_EQ(console.errors().rfind("Another question?\n", 0), 0u) << console.errors();
  }
}

} // namespace
