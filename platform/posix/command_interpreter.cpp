#include "platform/command_interpreter.h"

#include "platform/ascii.h"
#include "platform/drive_table.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

// Made before the fork: between fork and exec only the simplest calls are
// safe in a program with threads.
std::vector<std::string> scriptEnvironment() {
  std::vector<std::string> entries;
  const std::string prefix = std::string(DriveTableVariable) + "=";
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
      entries.emplace_back(*entry);
  entries.push_back(prefix + driveTableLocation());
  return entries;
}

} // namespace

bool runCommandInterpreter(const std::string& command, const std::string&, const std::function<void(uint32_t)>& started,
                           ProgramOutcome& outcome) {
  outcome = ProgramOutcome();
  const std::string script = hostCommand(command);
  std::vector<std::string> environment = scriptEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};

  // The child tells through this pipe why the shell did not start; a pipe
  // closed without a word means it did.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    outcome.startError = errno;
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    outcome.startError = errno;
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // A group of its own: the script and all it starts end together.
    setpgid(0, 0);
    execve("/bin/sh", const_cast<char* const*>(argv), envp.data());
    int error = errno;
    (void)!write(report[1], &error, sizeof error);
    _exit(127);
  }
  // Set here as well, so the group exists before anyone may kill it.
  setpgid(child, child);
  close(report[1]);
  int error = 0;
  ssize_t got;
  do
    got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  if (got == static_cast<ssize_t>(sizeof error)) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.startError = error;
    errno = error;
    return false;
  }
  if (started)
    started(static_cast<uint32_t>(child));
  pid_t waited;
  do
    waited = waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited == child && WIFEXITED(status)) {
    outcome.exitCodeKnown = true;
    outcome.exitCode = static_cast<uint32_t>(WEXITSTATUS(status));
  }
  return true;
}

void killProcessTree(uint32_t processId) {
  // The signal cannot be caught or ignored: every process of the group ends.
  // A process id of 0 would name our own group.
  if (processId != 0)
    kill(-static_cast<pid_t>(processId), SIGKILL);
}

} // namespace Platform
