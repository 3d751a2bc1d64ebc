#include "platform/console.h"

#include <atomic>
#include <io.h>
#include <windows.h>

namespace Platform {

namespace {

std::atomic<unsigned> caught{0};
bool catching = false;

BOOL WINAPI count(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
    return FALSE;
  caught.fetch_add(1);
  return TRUE;
}

} // namespace

bool isTerminal(StandardStream stream) {
  const DWORD which = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                      : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                         : STD_ERROR_HANDLE;
  DWORD mode = 0;
  // A console handle has a console mode; a pipe or file has none.
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

void catchInterrupts() {
  if (!catching)
    catching = SetConsoleCtrlHandler(count, TRUE) != 0;
}

void releaseInterrupts() {
  if (catching)
    SetConsoleCtrlHandler(count, FALSE);
  catching = false;
}

unsigned interruptsCaught() { return caught.load(); }

} // namespace Platform
