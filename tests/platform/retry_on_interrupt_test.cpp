// A call broken off by a signal is made again; any other result is the
// caller's, with its errno.

#ifndef _WIN32

#include "platform/posix/retry_on_interrupt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

TEST(RetryOnInterrupt, OnlyAnInterruptedFailureIsMadeAgain) {
  struct Step {
    int result;
    int error;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int calls;
    int result;
    int error;
  } cases[] = {
      {"succeeds at once", {{5, 0}}, 1, 5, 0},
      {"interrupted twice", {{-1, EINTR}, {-1, EINTR}, {7, 0}}, 3, 7, 0},
      {"another failure", {{-1, EIO}, {3, 0}}, 1, -1, EIO},
      {"interrupted, then another failure", {{-1, EINTR}, {-1, ENOSPC}}, 2, -1, ENOSPC},
      // A failure that leaves errno alone is no interruption, whatever
      // errno held before the call.
      {"failure with errno untouched", {{-1, -1}}, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t calls = 0;
    auto call = [&](int step) {
      if (step >= static_cast<int>(c.steps.size())) {
        ADD_FAILURE() << "called again after the last step";
        return 0;
      }
      if (c.steps[step].error >= 0)
        errno = c.steps[step].error;
      return c.steps[step].result;
    };
    errno = EINTR;
    const int result = Platform::retryOnInterrupt(-1, [&] { return call(static_cast<int>(calls++)); });
    EXPECT_EQ(static_cast<int>(calls), c.calls);
    EXPECT_EQ(result, c.result);
    if (c.result == -1)
      EXPECT_EQ(errno, c.error);
  }
}

#endif
