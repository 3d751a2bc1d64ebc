#pragma once
// Running another program to its end while the caller's window stays alive.

#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

struct ProgramLaunch {
  // The program and its arguments. A program named without a path is found
  // the system's way, which begins with the directory of the running program.
  std::string commandLine;
  // The program's processes are grouped in a new job of this name where the
  // system has jobs; the job sets no limits and is never terminated here.
  std::string jobName;
  // No console window is made for a console program.
  bool withoutConsoleWindow = false;
  // What the program writes to its standard output and error is kept for
  // the outcome instead of reaching the caller's terminal. Where the system
  // gives a windowless program no such streams (Windows), nothing is kept.
  bool keepOutput = false;
  // Told the process id once the program runs (and is in its job), before
  // the wait: another thread may need it to end the program early.
  std::function<void(uint32_t processId)> started;
};

struct ProgramOutcome {
  // Why the program could not be started: the system's error code.
  int startError = 0;
  // The program's exit code, when the system could tell it.
  bool exitCodeKnown = false;
  uint32_t exitCode = 0;
  // With keepOutput: both streams' bytes as written, in order, up to a limit.
  std::string output;
};

class ProgramRunner {
public:
  virtual ~ProgramRunner() = default;

  // Starts the program with its window minimized and waits for its end while
  // the calling thread's window messages are dispatched, so that its windows
  // repaint and stay live. False when it could not be started.
  virtual bool runAndWait(const ProgramLaunch& launch, ProgramOutcome& outcome) = 0;
};

// The system's runner.
ProgramRunner& systemProgramRunner();

} // namespace Platform
