#include "platform/console.h"

#include <atomic>
#include <io.h>
#include <windows.h>

namespace Platform {

namespace {

std::atomic<unsigned> caught{0};
// Catches alive of each kind: the first sets the handler, the last takes it
// back.
int interruptCatches = 0;

BOOL WINAPI count(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
    return FALSE;
  caught.fetch_add(1);
  return TRUE;
}

std::atomic<bool> endAsked{false};
int endCatches = 0;

// The system ends the process once this returns, or when its own time for
// the event is up: the handler waits, so that the program's thread can stop
// the work at a safe point and end the process itself first.
BOOL WINAPI noteEnd(DWORD event) {
  if (event != CTRL_CLOSE_EVENT && event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
    return FALSE;
  endAsked.store(true);
  Sleep(INFINITE);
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

InterruptCatch::InterruptCatch() {
  if (interruptCatches++ == 0)
    SetConsoleCtrlHandler(count, TRUE);
}

InterruptCatch::~InterruptCatch() {
  if (--interruptCatches == 0)
    SetConsoleCtrlHandler(count, FALSE);
}

unsigned interruptsCaught() { return caught.load(); }

EndRequestCatch::EndRequestCatch() {
  if (endCatches++ == 0)
    SetConsoleCtrlHandler(noteEnd, TRUE);
}

EndRequestCatch::~EndRequestCatch() {
  if (--endCatches == 0)
    SetConsoleCtrlHandler(noteEnd, FALSE);
}

bool endRequested() { return endAsked.load(); }

// A write to a pipe whose reader went fails without ending the process, so
// there is nothing to stop for.
bool readerGone(StandardStream) { return false; }

} // namespace Platform
