#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace Platform {

namespace {

std::atomic<unsigned> caught{0};
struct sigaction previous;
bool catching = false;

void count(int) { caught.fetch_add(1); }

// A lock-free flag is all a signal handler may touch.
std::atomic<bool> endAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);
constexpr int endSignals[] = {SIGTERM, SIGHUP};
struct sigaction previousEnd[2];
struct sigaction previousPipe;
// Calls of catchEndRequests() not yet released: the program may catch for
// its whole life while a part of it catches for its own while.
int endCatches = 0;

void noteEnd(int) { endAsked.store(true); }

int descriptorOf(StandardStream stream) {
  return stream == StandardStream::Input    ? STDIN_FILENO
         : stream == StandardStream::Output ? STDOUT_FILENO
                                            : STDERR_FILENO;
}

} // namespace

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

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

void catchEndRequests() {
  if (endCatches++ > 0)
    return;
  struct sigaction action {};
  action.sa_handler = noteEnd;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART, as for Ctrl-C: a question waiting for a line gives up.
  action.sa_flags = 0;
  for (int i = 0; i < 2; ++i)
    sigaction(endSignals[i], &action, &previousEnd[i]);
  // A reader that went is seen by readerGone() or as a failed write; the
  // signal would end the process with the key still mounted.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &previousPipe);
}

void releaseEndRequests() {
  if (endCatches == 0 || --endCatches > 0)
    return;
  for (int i = 0; i < 2; ++i)
    sigaction(endSignals[i], &previousEnd[i], nullptr);
  sigaction(SIGPIPE, &previousPipe, nullptr);
}

bool endRequested() { return endAsked.load(); }

bool readerGone(StandardStream stream) {
  // The writing end of a pipe or socket whose reader has gone polls as an
  // error or a hang-up; a terminal or a file never does while it is usable.
  pollfd watched{descriptorOf(stream), POLLOUT, 0};
  return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLERR | POLLHUP)) != 0;
}

} // namespace Platform
