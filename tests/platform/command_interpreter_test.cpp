// The POSIX command interpreter that runs a creation script: what the script
// inherits from the program and what comes back.

#ifndef _WIN32

#include "platform/command_interpreter.h"
#include "platform/drive_table.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

namespace {

struct Ran {
  bool started;
  uint32_t processId = 0;
  Platform::ProgramOutcome outcome;
};

Ran run(const std::string& command) {
  Ran ran;
  ran.started = Platform::runCommandInterpreter(
      command, "NWUSB-CreateScript-Job", [&](uint32_t id) { ran.processId = id; }, ran.outcome);
  return ran;
}

} // namespace

// A signal the program ignores or blocks (a command line that handles Ctrl-C
// itself does both) must not protect the script: a cancel ends it and it
// must be able to end what it starts.
TEST(CommandInterpreter, TheScriptStartsWithSignalsAtTheirDefaults) {
  struct sigaction ignore = {}, savedInterrupt = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &savedInterrupt);
  sigset_t terminate, savedMask;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &terminate, &savedMask);

  for (const char* signal : {"INT", "TERM"}) {
    SCOPED_TRACE(signal);
    const Ran ran = run(std::string("kill -") + signal + " $$; exit 3");
    EXPECT_TRUE(ran.started);
    EXPECT_NE(ran.processId, 0u);
    EXPECT_FALSE(ran.outcome.exitCodeKnown) << "the script survived with exit code " << ran.outcome.exitCode;
  }

  pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  sigaction(SIGINT, &savedInterrupt, nullptr);
}

// The exit code, the drive table named to the script, and its process group.
TEST(CommandInterpreter, TheScriptSeesTheDriveTableInAGroupOfItsOwn) {
  TestSupport::TempDir dir;
  const std::string saved = Platform::driveTableLocation();
  Platform::setDriveTableLocation(dir.str());
  const Ran ran = run("test \"$TARNWICK_DRIVE_TABLE\" = '" + dir.str() + "' && test $(ps -o pgid= -p $$) -eq $$ && exit 7");
  Platform::setDriveTableLocation(saved);
  EXPECT_TRUE(ran.started);
  EXPECT_TRUE(ran.outcome.exitCodeKnown);
  EXPECT_EQ(ran.outcome.exitCode, 7u);
}

#endif
