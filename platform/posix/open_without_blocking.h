#pragma once
// Opening a name that came from a medium or a user without waiting on it.
// A FIFO blocks an ordinary open until someone opens its other end, which
// may be never, so every open here asks not to wait; then pipes and sockets,
// which have no bytes of their own to read as a file, are refused.

namespace Platform {

// open(2) of a host path with `flags` (O_CLOEXEC is added), never waiting:
// the descriptor, back in blocking mode for its reads and writes; or -1 with
// errno set, ENODEV for a FIFO or socket.
int openWithoutBlocking(const char* hostPath, int flags, unsigned mode = 0666);

} // namespace Platform
