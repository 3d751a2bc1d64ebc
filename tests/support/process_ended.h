#pragma once
// How a host under test ends the process. The program's hosts never return
// from ending it; a test host throws this instead, so that nothing after the
// end runs and the test, which catches it, sees the exit code.

namespace TestSupport {

struct ProcessEnded {
  int exitCode;
};

} // namespace TestSupport
