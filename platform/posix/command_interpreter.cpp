#include "platform/command_interpreter.h"

#include "platform/ascii.h"
#include "platform/drive_table.h"
#include "platform/posix/child_process.h"

#include <csignal>

namespace Platform {

namespace {

constexpr const char* DriveTableVariable = "TARNWICK_DRIVE_TABLE";

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The script is named by a drive-letter path ("E:\usb\create.sh"), which
// the shell cannot open: that first word becomes the host's path. The
// arguments stay as written; the script finds their drives in the table.
std::string hostCommand(const std::string& command) {
  const size_t blank = command.find(' ');
  const std::string first = command.substr(0, blank);
  std::string host;
  if (first.size() < 2 || first[1] != ':' || !Ascii::isLetter(first[0]) || !hostPath(first.c_str(), host))
    return command;
  return shellQuoted(host) + (blank == std::string::npos ? std::string() : command.substr(blank));
}

} // namespace

bool runCommandInterpreter(const std::string& command, const std::string&, const std::function<void(uint32_t)>& started,
                           ProgramOutcome& outcome) {
  outcome = ProgramOutcome();
  ChildOptions options;
  // A group of its own: the script and all it starts end together.
  options.ownProcessGroup = true;
  // The script keeps the program's standard input, as one run by CMD.EXE does.
  options.inheritInput = true;
  options.environment = {std::string(DriveTableVariable) + "=" + driveTableLocation()};
  StartedChild child;
  int startError = 0;
  if (!startChild({"/bin/sh", "-c", hostCommand(command)}, options, child, startError)) {
    outcome.startError = startError;
    return false;
  }
  if (started)
    started(static_cast<uint32_t>(child.processId));
  ChildOutcome ended;
  waitForChild(child, ended);
  outcome.exitCodeKnown = ended.exited;
  outcome.exitCode = static_cast<uint32_t>(ended.exitCode);
  return true;
}

void killProcessTree(uint32_t processId) {
  // The signal cannot be caught or ignored: every process of the group ends.
  // A process id of 0 would name our own group.
  if (processId != 0)
    kill(-static_cast<pid_t>(processId), SIGKILL);
}

} // namespace Platform
