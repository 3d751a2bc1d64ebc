// The sheet's own services, without its window.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/win32/property_sheet.h"

#include <string>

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

// The sheet is made with the program's icon, big and small, on its first
// page, and is gone with its object.
TEST(SheetHost, SheetCarriesTheProgramsIcon) {
  HWND window = nullptr;
  {
    Win32Host::CWizard97 sheet(WizardServices::ofSystem(), UiLanguage::English);
    ASSERT_TRUE(sheet.Create());
    window = sheet.Window();
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(sheet.Wizard().CurrentPage(), 119);
    wchar_t caption[128] = L"";
    GetWindowTextW(window, caption, 128);
    EXPECT_EQ(std::wstring(caption), L"Norwel Tarnwick 2.1");
  }
  EXPECT_FALSE(IsWindow(window));
}
