#pragma once
// A program started by a test as a shell would start it, its standard output
// and error going together into a pipe the test reads or closes, and what
// the end of such a run left behind. Linux only.

#ifdef __linux__

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace TestSupport {

class ProgramRun {
public:
  // `environment` adds to or replaces the test's own variables.
  ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment);
  // A program still running then is killed.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Reads the output until `seen` holds for what came so far; false when the
  // output ended or the time ran out first.
  bool readUntil(const std::function<bool(const std::string&)>& seen, std::chrono::milliseconds limit);
  // Reads the output until its end, for at most `limit`.
  void readToEnd(std::chrono::milliseconds limit);
  // Closes the test's end of the pipe, as `| head` does once it has read
  // enough.
  void closeOutput();
  void signal(int number);
  // Waits at most `limit` for the program's end; its exit code (0-255), or
  // nothing when it did not end by itself (it is then killed).
  std::optional<int> waitForExit(std::chrono::milliseconds limit);

  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string output_;
  bool ended_ = false;
};

// Seconds of the steady clock, for a test to measure an end.
double steadySeconds();

// The processes whose command line holds `word` and `argument` (a FUSE
// server still holding a device, say), by their ids.
std::vector<pid_t> processesNaming(const std::string& word, const std::string& argument);

} // namespace TestSupport

#endif
