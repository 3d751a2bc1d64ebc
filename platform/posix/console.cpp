#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace Platform {

namespace {

std::atomic<unsigned> caught{0};
struct sigaction previous;
bool catching = false;

void count(int) { caught.fetch_add(1); }

} // namespace

bool isTerminal(StandardStream stream) {
  const int descriptor = stream == StandardStream::Input    ? STDIN_FILENO
                         : stream == StandardStream::Output ? STDOUT_FILENO
                                                            : STDERR_FILENO;
  return ::isatty(descriptor) == 1;
}

void catchInterrupts() {
  if (catching)
    return;
  struct sigaction action {};
  action.sa_handler = count;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read from the terminal returns, so a question waiting
  // for a line sees the Ctrl-C at once.
  action.sa_flags = 0;
  catching = sigaction(SIGINT, &action, &previous) == 0;
}

void releaseInterrupts() {
  if (!catching)
    return;
  sigaction(SIGINT, &previous, nullptr);
  catching = false;
}

unsigned interruptsCaught() { return caught.load(); }

} // namespace Platform
