// tarnwick-cli: makes keys as the wizard does, from a command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drive_release.h"
#include "ui/cli/cli_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const WizardServices services = WizardServices::ofSystem();
  CliEnvironment environment{systemConsole(), services, [](int exitCode) {
                               std::fflush(nullptr);
                               // The wizard's end: the process goes with whatever a worker was doing, and what
                               // the program mounted is let go first.
                               Platform::releaseDrives();
                               std::exit(exitCode);
                             }};
  const int exitCode = runCommandLine(arguments, environment);
  Platform::releaseDrives();
  return exitCode;
}
