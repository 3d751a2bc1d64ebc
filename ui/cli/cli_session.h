#pragma once
// What one run of the command line shares across its keys: the options,
// the console, the progress line, how the process ends and how long a
// question waits for its answer.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/iso/iso_image.h"
#include "ui/cli/cli_console.h"
#include "ui/cli/cli_options.h"
#include "ui/cli/cli_texts.h"
#include "ui/cli/progress_report.h"

struct CliSession {
  CliSession(const CliOptions& options, CliConsole& console, std::function<void(int)> endProcess,
             std::chrono::milliseconds questionWait);

  // The command line's own text, formatted.
  std::string text(CliText which, ...) const;

  // Prints the result line of the key being made and of every key after it
  // as not made, then ends the process. Never returns.
  [[noreturn]] void endProcess(int exitCode);

  // The run must end without making more: the system asked the program to
  // end, or nobody reads its output any more.
  bool endAsked();

  const CliOptions& options;
  CliConsole& console;
  ProgressReport progress;
  std::chrono::milliseconds questionWait;
  // The keys not yet finished, the one being made first.
  std::vector<char> keysLeft;
  // The source image as the first key's run opened it; the keys after it
  // are made from the same opened file.
  std::optional<Common::IsoImage> image;
  // A key was refused for want of --large-key: the run ends as a usage
  // error, however it ends.
  bool largeKeyRefused = false;

private:
  std::function<void(int)> end_;
};
