#pragma once
// The console a command-line program runs in: whether its standard streams
// are a terminal (a person who can answer and a screen a line can be
// redrawn on) and the user's Ctrl-C, counted instead of killing the process
// so that the program can ask before it leaves a key half written.

namespace Platform {

enum class StandardStream { Input, Output, Error };

bool isTerminal(StandardStream stream);

// From catchInterrupts() on, each Ctrl-C (SIGINT, or the console's Ctrl-C
// and Ctrl-Break events) adds one to interruptsCaught() and does nothing
// else. releaseInterrupts() gives Ctrl-C its usual effect back. Any thread
// may read the count.
void catchInterrupts();
void releaseInterrupts();
unsigned interruptsCaught();

} // namespace Platform
