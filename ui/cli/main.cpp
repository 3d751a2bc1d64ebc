// tarnwick-cli: makes keys as the wizard does, from a command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/drive_release.h"
#include "ui/cli/cli_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const WizardServices services = WizardServices::ofSystem();
  // Caught for the whole run, so that a request to end that comes after the
  // last key still lets the mounts go first.
  Platform::catchEndRequests();
  CliEnvironment environment{systemConsole(), services, [](int exitCode) {
                               std::fflush(nullptr);
                               // The wizard's end: a transfer still running has been stopped
                               // between two files by now, and what the program mounted is
                               // let go before the process goes. It may come from a worker
                               // while the main thread still reads the console, so the process
                               // ends without running the destructors of static objects that
                               // thread may be using.
                               Platform::releaseDrives();
                               std::_Exit(exitCode);
                             }};
  const int exitCode = runCommandLine(arguments, environment);
  Platform::releaseDrives();
  return exitCode;
}
