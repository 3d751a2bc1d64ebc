#pragma once
// The error the operating system recorded for the calling thread's last failed
// call (errno on POSIX, GetLastError on Windows), and its text, so that a
// caller several layers up can still tell the user why a file did not open.
//
// Every call of the platform door says failure the same way: a false or null
// result, or -1 for a length or count, with the system's error left as the
// failing call set it. None says "failed" with 0, which would read as an
// empty file or nothing to do.

#include <string>

namespace Platform {

int lastSystemError();
void setLastSystemError(int code);
// The system's own description of the code, without a trailing line break.
std::string systemErrorText(int code);

} // namespace Platform
