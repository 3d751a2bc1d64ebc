#pragma once
// Starting another program and waiting for its end: the system's own tools
// (mkfs.fat, fusefat, syslinux) and the programs the program runner starts.

#include <string>
#include <vector>

namespace Platform {

struct ChildOptions {
  // The child's standard output, and its standard error, go nowhere.
  bool quietOutput = false;
  bool quietErrors = false;
  // The child and whatever it starts form a process group of their own.
  bool ownProcessGroup = false;
  // Standard input is the caller's own rather than /dev/null.
  bool inheritInput = false;
  // "NAME=value" entries that replace or add to the caller's environment.
  std::vector<std::string> environment;
  // Where set, the child's standard output and error both go to a file of
  // their own and its first bytes end up here; quietOutput and quietErrors
  // then do not count. The output is there once the child has been waited
  // for.
  std::string* keptOutput = nullptr;
};

// A child that startChild started and waitForChild has not yet waited for.
struct StartedChild {
  int processId = 0;
  // The file its output goes to, and where that output is wanted.
  int keptDescriptor = -1;
  std::string* keptOutput = nullptr;
};

struct ChildOutcome {
  // Why the child could not be started: the system's error code.
  int startError = 0;
  // False when the child was ended by a signal.
  bool exited = false;
  int exitCode = 0;
};

// Starts `arguments` (the first is the program's path) with standard input
// from /dev/null, every signal unblocked and the common ones at their
// defaults, and returns at once with its process id. False, with
// `startError` and errno set, when it could not be started.
bool startChild(const std::vector<std::string>& arguments, const ChildOptions& options, StartedChild& started,
                int& startError);

// Waits for the end of a child that startChild started, and hands over the
// output it was asked to keep.
void waitForChild(StartedChild& started, ChildOutcome& outcome);

// Starts it and waits for its end. False when it could not be started.
bool runChild(const std::vector<std::string>& arguments, const ChildOptions& options, ChildOutcome& outcome);

// Runs it and says whether it started and exited with code 0.
bool runChildSucceeds(const std::vector<std::string>& arguments, const ChildOptions& options = ChildOptions());

// The path of a program named without one: the first of `directories`, then
// PATH, that holds an executable file of that name. Empty when none does.
std::string findProgram(const std::string& name, const std::vector<std::string>& directories);

// A tool of the system (mkfs.fat lives in /usr/sbin, which a user's PATH may
// lack): PATH first, then the usual system folders.
std::string findSystemProgram(const std::string& name);

} // namespace Platform
