// The console's requests to end and readers that went, on POSIX: each case
// runs in a child process, since it changes what signals do to the process.
#ifndef _WIN32

#include "platform/console.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>

namespace {

using TestSupport::runInChild;

// The child's answer: 0 when everything held, else the number of the first
// check that failed.
TEST(Console, EndRequestsAreNotedInsteadOfEnding) {
  for (int number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(runInChild([number] {
                if (Platform::endRequested())
                  return 1;
                const Platform::EndRequestCatch caught;
                raise(number);
                return Platform::endRequested() ? 0 : 2;
              }),
              "exit 0");
  }
}

// Catches nest, Ctrl-C's as the end requests': while an outer catch lives
// the signal is still caught after an inner one has gone; once the last has
// gone, the signal ends the process again.
TEST(Console, NestedCatchesHoldUntilTheLastHasGone) {
  struct Case {
    const char* what;
    int number;
    std::function<bool()> caught;
  } cases[] = {
      {"Ctrl-C", SIGINT, [] { return Platform::interruptsCaught() == 1; }},
      {"end request", SIGTERM, [] { return Platform::endRequested(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runInChild([&c] {
                {
                  const Platform::InterruptCatch interrupts;
                  const Platform::EndRequestCatch endRequests;
                  {
                    const Platform::InterruptCatch innerInterrupts;
                    const Platform::EndRequestCatch innerEndRequests;
                  }
                  raise(c.number);
                  if (!c.caught())
                    return 1;
                }
                raise(c.number);
                return 2;
              }),
              "signal " + std::to_string(c.number));
  }
}

TEST(Console, AReaderThatWentIsSeenAndWritingThereFails) {
  EXPECT_EQ(runInChild([] {
              int ends[2];
              if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
                return 1;
              close(ends[1]);
              const Platform::EndRequestCatch caught;
              if (Platform::readerGone(Platform::StandardStream::Output))
                return 2;
              close(ends[0]);
              if (!Platform::readerGone(Platform::StandardStream::Output))
                return 3;
              // No SIGPIPE: the write fails and the process goes on.
              if (write(STDOUT_FILENO, "x", 1) != -1)
                return 4;
              return Platform::endRequested() ? 5 : 0;
            }),
            "exit 0");
}

} // namespace

#endif
