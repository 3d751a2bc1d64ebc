#pragma once
// The error the operating system recorded for the calling thread's last failed
// call (errno on POSIX, GetLastError on Windows), and its text, so that a
// caller several layers up can still tell the user why a file did not open.

#include <string>

namespace Platform {

int lastSystemError();
void setLastSystemError(int code);
// The system's own description of the code, without a trailing line break.
std::string systemErrorText(int code);

} // namespace Platform
