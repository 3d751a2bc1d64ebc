#pragma once
// The command line from its arguments to its exit code: create and add make
// keys through the wizard, list shows what the wizard would offer, licence
// prints the licence. Exit codes are the wizard's (0, and -1 for a failure)
// and 2 for a usage error.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ui/cli/cli_console.h"
#include "wizard/wizard97.h"

struct CliEnvironment {
  CliConsole& console;
  // The system the wizard works on; the run sets the two languages in its
  // copy from --lang.
  const WizardServices& services;
  // Ends the process with the code; must not return.
  std::function<void(int)> endProcess;
  // How long the question after a Ctrl-C waits for a second one.
  std::chrono::milliseconds questionWait{10000};
  // The run's language, once runCommandLine has chosen it: the one the
  // program's notices are said in.
  UiLanguage language = UiLanguage::English;
};

constexpr int UsageError = 2;

int runCommandLine(const std::vector<std::string>& arguments, CliEnvironment& environment);
