/*
 * Starts a program with fork and execve, collects its output through a pipe, and reaps it. The
 * constructor leaves the read end of the pipe and the process id to the other methods; reading and
 * waiting are separate, each with its own time limit. Whichever of waitForExit and the destructor
 * reaps the child, `ended_` keeps the other from signalling it again. A free function searches
 * /proc for processes by their command lines.
 */
#ifdef __linux__

#include "tests/support/program_run.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TestSupport {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as no limit; a deadline already passed
// gives 0, which only checks for waiting data.
int remainingMilliseconds(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error("no pipe");
  // Everything the child needs is made before the fork: after it only calls
  // that are safe in a copy of a threaded process.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of `words`, which must not change or move before execve;
  // `envp` depends on `pairs` in the same way.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  // Keyed by name, so that a value from `environment` replaces the inherited one instead of
  // standing beside it as a duplicate.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos)
      variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : environment)
    variables[name] = value;
  std::vector<std::string> pairs;
  for (const auto& [name, value] : variables)
    pairs.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& pair : pairs)
    envp.push_back(pair.data());
  envp.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0)
    throw std::runtime_error("no fork");
  if (pid_ == 0) {
    // The copies made by dup2 do not inherit close-on-exec, so they survive execve while the
    // original pipe ends close.
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    // The test runner may ignore SIGPIPE; a shell's child starts with it.
    std::signal(SIGPIPE, SIG_DFL);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. It skips the exit handlers and stream buffers copied from
    // the test process; 127 is also a shell's code for a command not found.
    _exit(127);
  }
  // While the test held this write end open, reading would never reach the end of the output.
  close(ends[1]);
  pipe_ = ends[0];
}

ProgramRun::~ProgramRun() {
  if (!ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  closeOutput();
}

bool ProgramRun::readUntil(const std::function<bool(const std::string&)>& seen, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  // `seen` is asked before any read, so output collected earlier can satisfy it even after the
  // pipe is closed. One deadline covers all the rounds.
  while (!seen(output_)) {
    if (pipe_ < 0)
      return false;
    pollfd watched{pipe_, POLLIN, 0};
    if (poll(&watched, 1, remainingMilliseconds(until)) <= 0)
      return false;
    char buffer[4096];
    const ssize_t got = read(pipe_, buffer, sizeof buffer);
    if (got <= 0)
      return false;
    output_.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void ProgramRun::readToEnd(std::chrono::milliseconds limit) {
  readUntil([](const std::string&) { return false; }, limit);
}

void ProgramRun::closeOutput() {
  if (pipe_ >= 0)
    close(pipe_);
  pipe_ = -1;
}

void ProgramRun::signal(int number) { kill(pid_, number); }

std::optional<int> ProgramRun::waitForExit(std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, so the loop can watch the deadline between its short
    // sleeps.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_)
      break;
    if (Clock::now() >= until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      ended_ = true;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The child is reaped and its id may be reused, so the destructor must not kill it.
  ended_ = true;
  if (!WIFEXITED(status))
    return std::nullopt;
  return WEXITSTATUS(status);
}

double steadySeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

std::vector<pid_t> processesNaming(const std::string& word, const std::string& argument) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // The arguments in cmdline are separated by NUL bytes; turned into spaces, they let `word`
    // match across neighbouring arguments.
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : line)
      if (c == '\0')
        c = ' ';
    if (line.find(word) != std::string::npos && line.find(argument) != std::string::npos)
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

} // namespace TestSupport

#endif
