/*
 * Starts programs with posix_spawn and collects how they ended. startChild builds the file
 * actions, signal attributes, argument and environment arrays, and leaves the process id and any
 * output descriptor in a StartedChild; waitForChild then reaps that process, reads back the kept
 * output and closes the descriptor. runChild and runChildSucceeds chain the two steps. A
 * successful startChild needs one waitForChild, or the ended child stays a zombie and the
 * descriptor stays open. The find functions supply the full path that startChild expects, since
 * posix_spawn does not search PATH.
 */
#include "platform/posix/child_process.h"

#include "platform/posix/retry_on_interrupt.h"
#include "platform/posix/temporary_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

// Copies the caller's environment except for the names in `changes`, then appends the changes.
// With HOME=/a and LANG=C inherited and LANG=de as the change, the result is HOME=/a, LANG=de.
std::vector<std::string> childEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string text = *entry;
    bool replaced = false;
    for (const std::string& change : changes)
      replaced = replaced || nameOf(change) == nameOf(text);
    if (!replaced)
      entries.push_back(text);
  }
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

// The pointers lead into `texts`, which must outlive the result and not be altered meanwhile. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts)
    out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

bool isExecutableFile(const std::string& path) {
  struct stat info;
  // The regular-file test is needed because a directory with search permission passes X_OK too.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> pathDirectories() {
  std::vector<std::string> directories;
  const char* path = std::getenv("PATH");
  std::string text = path ? path : "";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos)
      end = text.size();
    // An empty entry would mean the current directory, which is never
    // searched here.
    if (end > start)
      directories.push_back(text.substr(start, end - start));
    // With "/usr/bin:/bin" (13 characters) the pieces end at 8 and 13; start then becomes 14, past
    // the size, which ends the loop.
    start = end + 1;
  }
  return directories;
}

// How much of a child's output is kept: enough for any tool's complaint.
constexpr std::size_t KeptOutputLimit = 64 * 1024;

// A file that no name leads to, for a child's output. A pipe would be read
// until every process holding it had gone, and a child may leave a helper
// running (the key installer mounts the key again through fusefat).
int unnamedFile() {
  std::string path = temporaryFolder() + "/tarnwick-output-XXXXXX";
  int descriptor = mkostemp(path.data(), O_CLOEXEC);
  // Unlinking at once leaves the open descriptors as the file's only hold, so its space is freed
  // when the last of them closes.
  if (descriptor >= 0)
    unlink(path.c_str());
  return descriptor;
}

// Reads from offset 0 with pread, because the child's writes moved the file offset that its copies
// of the descriptor share with ours. 100 bytes of output give one read of 100, then a read of 0
// that ends the loop, and the buffer shrinks to 100.
std::string readKept(int descriptor) {
  std::string kept(KeptOutputLimit, '\0');
  std::size_t filled = 0;
  while (filled < kept.size()) {
    ssize_t n = pread(descriptor, kept.data() + filled, kept.size() - filled, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    filled += static_cast<std::size_t>(n);
  }
  kept.resize(filled);
  return kept;
}

} // namespace

bool startChild(const std::vector<std::string>& arguments, const ChildOptions& options, StartedChild& started,
                int& startError) {
  started = StartedChild();
  startError = 0;
  if (arguments.empty()) {
    startError = EINVAL;
    errno = EINVAL;
    return false;
  }
  const int kept = options.keptOutput ? unnamedFile() : -1;
  if (options.keptOutput && kept < 0) {
    startError = errno;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.inheritInput)
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (kept >= 0) {
    // The copies made by dup2 stay open across exec, while the close-on-exec original vanishes.
    // Output and errors share one offset, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, kept, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, kept, STDERR_FILENO);
  } else {
    if (options.quietOutput)
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (options.quietErrors)
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.ownProcessGroup) {
    // Made before the program runs, so the group exists before anyone may
    // signal it.
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);
  sigset_t none, defaults;
  // The signal mask is inherited through exec, so an empty one keeps signals blocked in the caller
  // from staying blocked in the child.
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // A signal the caller ignores must not stay ignored in a tool that relies
  // on it.
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  // posix_spawn wants pointers to writable characters, so the constant arguments are copied first.
  std::vector<std::string> argumentTexts = arguments;
  std::vector<std::string> environmentTexts = childEnvironment(options.environment);
  std::vector<char*> argv = pointers(argumentTexts);
  std::vector<char*> envp = pointers(environmentTexts);
  pid_t child = 0;
  // The system reports a program that could not be executed here, not
  // through the child's exit.
  int error = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error code rather than setting errno, so the code is passed on both
  // ways, after the cleanup calls.
  if (error != 0) {
    if (kept >= 0)
      close(kept);
    startError = error;
    errno = error;
    return false;
  }
  started.processId = static_cast<int>(child);
  // From here the descriptor belongs to `started`, and waitForChild closes it.
  started.keptDescriptor = kept;
  started.keptOutput = options.keptOutput;
  return true;
}

void waitForChild(StartedChild& started, ChildOutcome& outcome) {
  int status = 0;
  const pid_t waited = retryOnInterrupt(-1, ::waitpid, static_cast<pid_t>(started.processId), &status, 0);
  // A failed wait counts as not exited, just like an end by signal; the exit code is then 0, so
  // callers must look at `exited` first.
  outcome.exited = waited == started.processId && WIFEXITED(status);
  outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : 0;
  if (started.keptDescriptor >= 0) {
    *started.keptOutput = readKept(started.keptDescriptor);
    close(started.keptDescriptor);
    // Marks the descriptor as closed, as its number may soon name another file.
    started.keptDescriptor = -1;
  }
}

bool runChild(const std::vector<std::string>& arguments, const ChildOptions& options, ChildOutcome& outcome) {
  outcome = ChildOutcome();
  StartedChild started;
  if (!startChild(arguments, options, started, outcome.startError))
    return false;
  waitForChild(started, outcome);
  return true;
}

bool runChildSucceeds(const std::vector<std::string>& arguments, const ChildOptions& options) {
  ChildOutcome outcome;
  return runChild(arguments, options, outcome) && outcome.exited && outcome.exitCode == 0;
}

// The given directories go before those of PATH, so a program found in one of them wins over a
// namesake in PATH.
std::string findProgram(const std::string& name, const std::vector<std::string>& directories) {
  std::vector<std::string> all = directories;
  for (const std::string& directory : pathDirectories())
    all.push_back(directory);
  for (const std::string& directory : all) {
    std::string candidate = directory + "/" + name;
    if (isExecutableFile(candidate))
      return candidate;
  }
  return std::string();
}

std::string findSystemProgram(const std::string& name) {
  std::string found = findProgram(name, {});
  if (!found.empty())
    return found;
  for (const char* directory : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    std::string candidate = std::string(directory) + "/" + name;
    if (isExecutableFile(candidate))
      return candidate;
  }
  return std::string();
}

} // namespace Platform
