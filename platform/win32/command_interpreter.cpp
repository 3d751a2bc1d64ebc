#include "platform/command_interpreter.h"

#include <cstdio>

namespace Platform {

bool runCommandInterpreter(const std::string& command, const std::string& jobName,
                           const std::function<void(uint32_t)>& started, ProgramOutcome& outcome) {
  ProgramLaunch launch;
  // The interpreter takes everything after /C, quotes included, as one
  // command: the script and its arguments.
  launch.commandLine = "CMD.EXE /C \"" + command + "\"";
  launch.jobName = jobName;
  launch.started = started;
  return systemProgramRunner().runAndWait(launch, outcome);
}

void killProcessTree(uint32_t processId) {
  char command[64];
  std::snprintf(command, sizeof command, "taskkill /F /T /PID %u", processId);
  ProgramLaunch launch;
  launch.commandLine = std::string("CMD.EXE /C ") + command;
  launch.withoutConsoleWindow = true;
  ProgramOutcome outcome;
  systemProgramRunner().runAndWait(launch, outcome);
}

} // namespace Platform
