// tarnwick-cli: makes keys as the wizard does, from a command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/program_scope.h"
#include "ui/cli/cli_program.h"
#include "wizard/notice_text.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const WizardServices services = WizardServices::ofSystem();
  CliEnvironment environment{systemConsole(), services, [](int exitCode) {
                               std::fflush(nullptr);
                               // The wizard's end: a transfer still running has been stopped
                               // between two files and what the program mounted let go by now.
                               // It may come from a worker while the main thread still reads the
                               // console, so the process ends without running the destructors
                               // of static objects that thread may be using.
                               std::_Exit(exitCode);
                             }};
  // Caught for the whole run, the release of the drives at its end too, so
  // that a request to end that comes after the last key still lets the
  // mounts go first.
  const Platform::EndRequestCatch endRequests;
  // The door's notices go to standard error in the run's language.
  const Platform::ProgramScope scope(
      [](Platform::Notice notice, void* context) {
        const auto* run = static_cast<const CliEnvironment*>(context);
        run->console.err(noticeText(notice, run->language));
      },
      &environment);
  return runCommandLine(arguments, environment);
}
