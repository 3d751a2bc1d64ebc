#pragma once
// A call the system broke off for a signal (EINTR) did nothing and is simply
// made again; every other result, failure or not, goes back to the caller
// with its errno as the call left it.

#include <cerrno>

namespace Platform {

// The arguments are passed again on each try, so none is moved from.
template <class Result, class Call, class... Args>
auto retryOnInterrupt(const Result& failed, const Call& call, Args&&... args) -> decltype(call(args...)) {
  decltype(call(args...)) result;
  do {
    // Some calls leave errno alone on success; a stale EINTR must not loop.
    errno = 0;
    result = call(args...);
  } while (result == failed && errno == EINTR);
  return result;
}

} // namespace Platform
