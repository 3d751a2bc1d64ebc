#include "platform/program_runner.h"

#include <cerrno>

namespace Platform {

namespace {

// No program is started here yet: every start fails with the system's
// "not implemented", which the caller shows like any failed start.
class AbsentProgramRunner : public ProgramRunner {
public:
  bool runAndWait(const ProgramLaunch&, ProgramOutcome& outcome) override {
    outcome = ProgramOutcome();
    outcome.startError = ENOSYS;
    errno = ENOSYS;
    return false;
  }
};

} // namespace

ProgramRunner& systemProgramRunner() {
  static AbsentProgramRunner runner;
  return runner;
}

} // namespace Platform
