// The sheet's own services, without its window.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/win32/property_sheet.h"

// Nested users of the hourglass each give it back; it goes with the last.
TEST(SheetHost, BusyCursorIsCounted) {
  Win32Host::CWizard97 sheet(WizardServices::ofSystem(), UiLanguage::English);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  sheet.setBusyCursor(true);
  EXPECT_EQ(GetCursor(), wait);
  sheet.setBusyCursor(true);
  sheet.setBusyCursor(false);
  EXPECT_EQ(GetCursor(), wait);
  sheet.setBusyCursor(false);
  EXPECT_EQ(GetCursor(), arrow);
}

// Worker threads run their work and report its end; a wait that times out
// says so.
TEST(SheetHost, WorkersRunAndAreWaitedFor) {
  Win32Host::CWizard97 sheet(WizardServices::ofSystem(), UiLanguage::English);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD thread = 0;
  auto worker = sheet.startWorker([&] {
    thread = GetCurrentThreadId();
    WaitForSingleObject(release, 10000);
  });
  EXPECT_FALSE(worker->waitFor(50));
  SetEvent(release);
  EXPECT_TRUE(worker->waitFor(10000));
  EXPECT_NE(thread, GetCurrentThreadId());
  CloseHandle(release);
}
