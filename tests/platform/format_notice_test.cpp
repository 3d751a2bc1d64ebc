// The system format service's notices as the door passes them on: the
// percentage and the end with its outcome byte, and nothing else.
#ifdef _WIN32

#include "platform/win32/format_notice.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(FormatNotice, OnlyProgressAndTheEndArePassedOn) {
  // The table below keeps only the addresses of these four, so they must live as long as the loop.
  // Their widths differ: a DWORD is four bytes, a BOOLEAN one.
  DWORD percent = 40;
  BOOLEAN success = 1;
  BOOLEAN failure = 0;
  DWORD other = 7;
  struct Case {
    const char* what;
    int command;
    const void* info;
    bool passed;
    // This and the two fields after it are compared only where passed is true; in the other rows
    // they are filler.
    Platform::FormatEvent::Kind kind;
    uint32_t percent;
    bool succeeded;
  } cases[] = {
      {"progress", 0, &percent, true, Platform::FormatEvent::Kind::Progress, 40, false},
      {"progress without its number", 0, nullptr, false, {}, 0, false},
      {"success", 11, &success, true, Platform::FormatEvent::Kind::Done, 0, true},
      {"failure", 11, &failure, true, Platform::FormatEvent::Kind::Done, 0, false},
      {"an end without its outcome byte", 11, nullptr, true, Platform::FormatEvent::Kind::Done, 0, false},
      {"structure progress", 12, &other, false, {}, 0, false},
      {"the service's own error message", 5, &other, false, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a success with a reason, so leftovers show: command 11 with a null info must turn
    // succeeded to false and empty the reason, while a notice not passed on must leave the reason
    // as it was.
    Platform::FormatEvent event = Platform::FormatEvent::done(true, "untouched");
    ASSERT_EQ(Platform::formatEventOfNotice(c.command, c.info, event), c.passed);
    if (!c.passed) {
      EXPECT_EQ(event.reason, "untouched");
      continue;
    }
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.percent, c.percent);
    EXPECT_EQ(event.succeeded, c.succeeded);
    EXPECT_EQ(event.reason, "");
  }
}

} // namespace

#endif
