#pragma once
// The command line run on the wizard tests' machine: a console that records
// what the program writes and lets a test act on a line as it appears, and
// the run itself, whose end of the process becomes its exit code.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/process_ended.h"
#include "tests/wizard/wizard_bench.h"
#include "ui/cli/cli_console.h"
#include "ui/cli/cli_program.h"

namespace CliBench {

class RecordingConsole : public CliConsole {
public:
  bool terminalInput = false;
  bool terminalError = false;
  // What a person types, a line at a time.
  std::vector<std::string> typed;
  // Called with each text written to standard error, on the writer's thread.
  std::function<void(const std::string&)> onError;

  void out(const std::string& text) override {
    std::lock_guard<std::mutex> hold(mutex_);
    out_ += text;
  }
  void err(const std::string& text) override {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      err_ += text;
    }
    if (onError)
      onError(text);
  }
  bool inputIsTerminal() override { return terminalInput; }
  bool errorIsTerminal() override { return terminalError; }
  bool readLine(std::string& line) override {
    if (typed.empty())
      return false;
    line = typed.front();
    typed.erase(typed.begin());
    return true;
  }

  std::string output() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return out_;
  }
  std::string errors() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return err_;
  }

private:
  mutable std::mutex mutex_;
  std::string out_;
  std::string err_;
};

// Runs the command line on the system the services give; an end of the
// process is the run's exit code.
inline int run(const WizardServices& services, RecordingConsole& console, const std::vector<std::string>& arguments,
               std::chrono::milliseconds questionWait = std::chrono::milliseconds(2000)) {
  CliEnvironment environment{console, services, [](int exitCode) { throw TestSupport::ProcessEnded{exitCode}; },
                             questionWait};
  try {
    return runCommandLine(arguments, environment);
  } catch (const TestSupport::ProcessEnded& ended) {
    return ended.exitCode;
  }
}

// The same on the machine.
inline int run(WizardBench::Machine& machine, RecordingConsole& console, const std::vector<std::string>& arguments,
               std::chrono::milliseconds questionWait = std::chrono::milliseconds(2000)) {
  return run(machine.services(), console, arguments, questionWait);
}

inline std::string keyArgument(const WizardBench::Machine& machine) { return std::string(1, machine.keyLetter) + ":"; }

} // namespace CliBench
