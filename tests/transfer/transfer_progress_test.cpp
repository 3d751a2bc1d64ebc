// The one fraction every host shows: unknown totals, the end, and a CD/DVD
// script that writes more than its disc holds.
#include "transfer/transfer_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferProgress, ThousandthsStayWithinTheBar) {
  struct Case {
    uint64_t done, total;
    uint32_t permille;
  } cases[] = {
      {0, 0, 0}, {5, 0, 0}, {0, 3, 0}, {1, 3, 333}, {999, 1000, 999}, {3, 3, 1000}, {7, 3, 1000},
      // Totals of a large image do not overflow on the way.
      {uint64_t(3) << 40, uint64_t(4) << 40, 750},
  };
  for (const Case& c : cases) {
    TransferProgress progress;
    progress.bytesDone = c.done;
    progress.bytesTotal = c.total;
    EXPECT_EQ(progress.permille(), c.permille) << c.done << "/" << c.total;
  }
}

} // namespace
