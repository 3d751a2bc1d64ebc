#include "platform/console.h"

#include <atomic>
#include <csignal>
#include <iterator>
#include <poll.h>
#include <unistd.h>

namespace Platform {

namespace {

// Lock-free atomics are all a signal handler may touch.
std::atomic<unsigned> caught{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
std::atomic<bool> endAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void count(int) { caught.fetch_add(1); }
void noteEnd(int) { endAsked.store(true); }

// Catches alive of each kind; the handlers are set by the first and the
// previous actions put back by the last.
int interruptCatches = 0;
struct sigaction previousInterrupt;

int endCatches = 0;
constexpr int endSignals[] = {SIGTERM, SIGHUP};
struct sigaction previousEnd[std::size(endSignals)];
struct sigaction previousPipe;

struct sigaction handledBy(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read from the terminal returns, so a question waiting
  // for a line sees the signal at once.
  action.sa_flags = 0;
  return action;
}

int descriptorOf(StandardStream stream) {
  return stream == StandardStream::Input    ? STDIN_FILENO
         : stream == StandardStream::Output ? STDOUT_FILENO
                                            : STDERR_FILENO;
}

} // namespace

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

InterruptCatch::InterruptCatch() {
  if (interruptCatches++ > 0)
    return;
  const struct sigaction action = handledBy(count);
  sigaction(SIGINT, &action, &previousInterrupt);
}

InterruptCatch::~InterruptCatch() {
  if (--interruptCatches == 0)
    sigaction(SIGINT, &previousInterrupt, nullptr);
}

unsigned interruptsCaught() { return caught.load(); }

EndRequestCatch::EndRequestCatch() {
  if (endCatches++ > 0)
    return;
  const struct sigaction action = handledBy(noteEnd);
  for (std::size_t i = 0; i < std::size(endSignals); ++i)
    sigaction(endSignals[i], &action, &previousEnd[i]);
  // A reader that went is seen by readerGone() or as a failed write; the
  // signal would end the process with the key still mounted.
  const struct sigaction ignore = handledBy(SIG_IGN);
  sigaction(SIGPIPE, &ignore, &previousPipe);
}

EndRequestCatch::~EndRequestCatch() {
  if (--endCatches > 0)
    return;
  for (std::size_t i = 0; i < std::size(endSignals); ++i)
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
