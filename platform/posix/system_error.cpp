/*
 * Wraps errno, which is per thread and may be overwritten by the next call.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace Platform {

int lastSystemError() { return errno; }

void setLastSystemError(int code) { errno = code; }

std::string systemErrorText(int code) { return std::strerror(code); }

} // namespace Platform
