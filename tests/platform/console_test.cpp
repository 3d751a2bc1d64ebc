// The console's requests to end and readers that went, on POSIX: each case
// runs in a child process, since it changes what signals do to the process.
#ifndef _WIN32

#include "platform/console.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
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
                Platform::catchEndRequests();
                raise(number);
                return Platform::endRequested() ? 0 : 2;
              }),
              "exit 0");
  }
  // Caught twice and released once, the catch holds; released as often as
  // caught, the signal ends the process again.
  EXPECT_EQ(runInChild([] {
              Platform::catchEndRequests();
              Platform::catchEndRequests();
              Platform::releaseEndRequests();
              raise(SIGTERM);
              Platform::releaseEndRequests();
              raise(SIGTERM);
              return 3;
            }),
            "signal " + std::to_string(SIGTERM));
}

TEST(Console, AReaderThatWentIsSeenAndWritingThereFails) {
  EXPECT_EQ(runInChild([] {
              int ends[2];
              if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
                return 1;
              close(ends[1]);
              Platform::catchEndRequests();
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
