#pragma once
// The console a command-line program runs in: whether its standard streams
// are a terminal (a person who can answer and a screen a line can be
// redrawn on), the user's Ctrl-C, counted instead of killing the process
// so that the program can ask before it leaves a key half written, and the
// system's requests to end, noted so that the program stops its work at a
// safe point and lets go of what it holds before it goes.

namespace Platform {

enum class StandardStream { Input, Output, Error };

bool isTerminal(StandardStream stream);

// While an InterruptCatch lives, each Ctrl-C (SIGINT, or the console's
// Ctrl-C and Ctrl-Break events) adds one to interruptsCaught() and does
// nothing else. Catches nest: Ctrl-C has its usual effect again once the
// last one has gone. Any thread may read the count.
class InterruptCatch {
public:
  InterruptCatch();
  ~InterruptCatch();
  InterruptCatch(const InterruptCatch&) = delete;
  InterruptCatch& operator=(const InterruptCatch&) = delete;
};
unsigned interruptsCaught();

// While an EndRequestCatch lives, the system's requests that the program end
// (SIGTERM and SIGHUP; on Windows the console's close, logoff and shutdown
// events) set endRequested() instead of ending it, and a write to a pipe
// whose reader has gone fails instead of ending the process. Catches nest,
// as Ctrl-C's do: the program may catch for its whole life while a part of
// it catches for its own while. Any thread may ask.
class EndRequestCatch {
public:
  EndRequestCatch();
  ~EndRequestCatch();
  EndRequestCatch(const EndRequestCatch&) = delete;
  EndRequestCatch& operator=(const EndRequestCatch&) = delete;
};
bool endRequested();

// Whether nobody reads the stream any more (a pipe whose other end was
// closed): what is written there is lost. Asked without writing.
bool readerGone(StandardStream stream);

} // namespace Platform
