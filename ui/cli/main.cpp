// tarnwick-cli: makes keys as the wizard does, from a command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/cli/cli_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const WizardServices services = WizardServices::ofSystem();
  CliEnvironment environment{systemConsole(), services, [](int exitCode) {
                               std::fflush(nullptr);
                               // The wizard's end: the process goes with whatever a worker was doing, and what
                               // the program mounted is let go on the way out.
                               std::exit(exitCode);
                             }};
  return runCommandLine(arguments, environment);
}
