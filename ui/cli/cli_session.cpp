#include "ui/cli/cli_session.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/console.h"
#include "ui/cli/cli_program.h"

namespace {

bool progressInPlace(const CliOptions& options, CliConsole& console) {
  return options.progress == ProgressStyle::Automatic && console.errorIsTerminal();
}

} // namespace

CliSession::CliSession(const CliOptions& options, CliConsole& console, std::function<void(int)> endProcess,
                       std::chrono::milliseconds questionWait)
    : options(options), console(console), progress(console, progressInPlace(options, console)),
      questionWait(questionWait), keysLeft(options.keys), end_(std::move(endProcess)) {}

std::string CliSession::text(CliText which, ...) const {
  va_list arguments;
  va_start(arguments, which);
  std::string text = formatTextList(cliText(which, options.language), arguments);
  va_end(arguments);
  return text;
}

void CliSession::endProcess(int exitCode) {
  progress.stop();
  // The key of the run that ends has had its message; the keys after it
  // were never started, and say so.
  for (size_t i = 0; i < keysLeft.size(); ++i)
    console.out(text(i == 0 ? CliText::KeyNotMade : CliText::KeyNotStarted, keysLeft[i]));
  keysLeft.clear();
  // The wizard's end after a large key was refused is the refusal's.
  end_(largeKeyRefused ? UsageError : exitCode);
  // The end given must not return; a process that went on would let the
  // wizard run past its end.
  std::abort();
}

bool CliSession::endAsked() { return Platform::endRequested() || console.outputClosed(); }
