#include "platform/program_runner.h"

#include "platform/drive_table.h"
#include "platform/posix/child_process.h"
#include "platform/program_directory.h"

#include <cerrno>
#include <vector>

namespace Platform {

namespace {

// A command line split the way Windows programs split theirs: at blanks,
// with double quotes holding blanks together.
std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> arguments;
  std::string current;
  bool inQuotes = false, any = false;
  for (char c : line) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any)
        arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any)
    arguments.push_back(current);
  return arguments;
}

// The program runs in a process group of its own, the nearest thing to a
// job here. The drive letters of a POSIX system are this process's drive
// table, so the program is told where it is and sees the same drives.
class PosixProgramRunner : public ProgramRunner {
public:
  bool runAndWait(const ProgramLaunch& launch, ProgramOutcome& outcome) override {
    outcome = ProgramOutcome();
    std::vector<std::string> arguments = splitCommandLine(launch.commandLine);
    if (arguments.empty()) {
      outcome.startError = errno = ENOENT;
      return false;
    }
    if (arguments[0].find('/') == std::string::npos) {
      std::string found = findProgram(arguments[0], {executableDirectory()});
      if (found.empty()) {
        outcome.startError = errno = ENOENT;
        return false;
      }
      arguments[0] = found;
    }
    ChildOptions options;
    options.ownProcessGroup = true;
    options.environment.push_back("TARNWICK_DRIVE_TABLE=" + driveTableLocation());
    if (launch.keepOutput)
      options.keptOutput = &outcome.output;
    StartedChild started;
    if (!startChild(arguments, options, started, outcome.startError))
      return false;
    if (launch.started)
      launch.started(static_cast<uint32_t>(started.processId));
    ChildOutcome child;
    waitForChild(started, child);
    outcome.exitCodeKnown = child.exited;
    outcome.exitCode = static_cast<uint32_t>(child.exitCode);
    return true;
  }
};

} // namespace

ProgramRunner& systemProgramRunner() {
  static PosixProgramRunner runner;
  return runner;
}

} // namespace Platform
