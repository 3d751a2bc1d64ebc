// The POSIX program runner: how a Windows-style command line is split and
// the program found, what the program is told, and what comes back.

#ifndef _WIN32

#include "platform/drive_table.h"
#include "platform/program_directory.h"
#include "platform/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

struct Started {
  bool started;
  Platform::ProgramOutcome outcome;
};

Started run(const std::string& commandLine) {
  Platform::ProgramLaunch launch;
  launch.commandLine = commandLine;
  launch.jobName = "NWUSB-Syslinux-Job";
  launch.withoutConsoleWindow = true;
  Started result;
  result.started = Platform::systemProgramRunner().runAndWait(launch, result.outcome);
  return result;
}

TEST(ProgramRunner, GivesBackTheExitCodeAndSplitsAtBlanksOutsideQuotes) {
  struct Case {
    const char* commandLine;
    bool known;
    uint32_t code;
  } cases[] = {
      {"/bin/sh -c \"exit 0\"", true, 0},
      {"/bin/sh -c \"exit 3\"", true, 3},
      {"  /bin/sh   -c   \"exit 7\"  ", true, 7},
      {"/bin/sh -c \"kill -KILL $$\"", false, 0}, // ended by a signal: no exit code
  };
  for (const Case& c : cases) {
    Started result = run(c.commandLine);
    EXPECT_TRUE(result.started) << c.commandLine;
    EXPECT_EQ(result.outcome.exitCodeKnown, c.known) << c.commandLine;
    if (c.known) {
      EXPECT_EQ(result.outcome.exitCode, c.code) << c.commandLine;
    }
  }
}

// Kept: both streams in the order written, nothing on ours, whatever the
// exit code. Not kept: the program writes where we do, and nothing comes
// back.
TEST(ProgramRunner, KeptOutputComesBackInsteadOfReachingOurStreams) {
  const std::string commandLine = "/bin/sh -c \"printf out; printf err >&2; printf ' more' ; exit 4\"";
  Platform::ProgramLaunch launch;
  launch.commandLine = commandLine;
  launch.keepOutput = true;
  Platform::ProgramOutcome outcome;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Platform::systemProgramRunner().runAndWait(launch, outcome));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(outcome.output, "outerr more");
  EXPECT_EQ(outcome.exitCode, 4u);

  launch.keepOutput = false;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(Platform::systemProgramRunner().runAndWait(launch, outcome));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "err");
  EXPECT_EQ(outcome.output, "");
}

TEST(ProgramRunner, AProgramThatIsNowhereDoesNotStart) {
  for (const char* commandLine : {"tarnwick-no-such-program -x", "/nonexistent/program", ""}) {
    Started result = run(commandLine);
    EXPECT_FALSE(result.started) << commandLine;
    EXPECT_EQ(result.outcome.startError, ENOENT) << commandLine;
  }
}

TEST(ProgramRunner, TheProgramSeesTheSameDrives) {
  TestSupport::TempDir dir;
  std::string saved = Platform::driveTableLocation();
  Platform::setDriveTableLocation(dir.str() + "/drives");
  std::string out = dir.str() + "/table.txt";
  Started result = run("/bin/sh -c \"printenv TARNWICK_DRIVE_TABLE > " + out + "\"");
  Platform::setDriveTableLocation(saved);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(TestSupport::readWholeFile(out), dir.str() + "/drives\n");
}

#ifdef __linux__
// The search begins beside the running program, where the Linux build puts
// its boot-loader installer; given no drive, it says how to call it.
TEST(ProgramRunner, AProgramNamedWithoutAPathIsFoundBesideTheProgram) {
  ASSERT_TRUE(std::filesystem::exists(Platform::executableDirectory() + "/" + TARNWICK_KEY_INSTALLER));
  Started result = run(TARNWICK_KEY_INSTALLER);
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.outcome.exitCodeKnown);
  EXPECT_EQ(result.outcome.exitCode, 2u);
}
#endif

} // namespace

#endif
