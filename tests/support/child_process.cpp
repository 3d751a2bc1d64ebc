/*
 * Forks to run a callable and hands the parent the child's wait status as text.
 */
#ifndef _WIN32

#include "tests/support/child_process.h"

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

std::string runInChild(const std::function<int()>& body, uint64_t fileSizeLimit) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (fileSizeLimit != 0) {
      // Ignored, so that an oversized write fails with EFBIG and doesn't kill the child.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(100);
    }
    // Skips inherited exit handlers; only the low 8 bits survive, so 256 reads as "exit 0".
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return "no child";
  return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                           : "signal " + std::to_string(WTERMSIG(status));
}

} // namespace TestSupport

#endif
