/*
 * Checks the installation of a boot loader through TargetKey, and how a program's output is split
 * into lines. The installation tests run no real program: each sets the outcome the fake system
 * will report, calls InstallBootLoader, then looks at the launches, busy changes and messages the
 * fakes recorded. The line splitting is a plain function and needs no key.
 */
#include "devices/program_output.h"
#include "devices/target_key.h"
#include "tests/devices/key_fakes.h"

#include <gtest/gtest.h>

namespace {

// Google Test builds a new fixture for each test, so the recorded launches and messages start
// empty and every test begins with the key open on F.
class BootLoader : public ::testing::Test {
protected:
  void SetUp() override { key.Open('F'); }

  // Must stay declared before key, which is constructed from its platform and host and is
  // destroyed first.
  KeyFakes::System system;
  TargetKey key{system.platform(), system.host};
};

TEST_F(BootLoader, RunsTheInstallerOnTheKeyInItsJob) {
  system.programs.outcome.exitCodeKnown = true;
  system.programs.outcome.exitCode = 0;
  EXPECT_TRUE(key.InstallBootLoader());
  ASSERT_EQ(system.programs.launches.size(), 1u);
  const Platform::ProgramLaunch& launch = system.programs.launches[0];
  EXPECT_EQ(launch.commandLine, std::string(TargetKey::InstallerProgram) + " -fma F:");
  EXPECT_EQ(launch.jobName, "NWUSB-Syslinux-Job");
  EXPECT_TRUE(launch.withoutConsoleWindow);
  EXPECT_TRUE(launch.keepOutput);
  // Busy is turned on once and off again; the failed start below expects the same pair, so an
  // early return must not leave it on.
  EXPECT_EQ(system.host.busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(system.host.systemMessages.empty());
}

TEST_F(BootLoader, OnlyAnExitCodeOfZeroMeansInstalled) {
  struct Case {
    bool known;
    uint32_t code;
    bool installed;
  } cases[] = {{true, 0, true}, {true, 1, false}, {true, 0xC0000005u, false}, {false, 0, false}};
  // One key serves all four runs, so a failed installation must not hinder the next. The last case
  // has code 0 but not known, which must not pass for success.
  for (const Case& c : cases) {
    system.programs.outcome.exitCodeKnown = c.known;
    system.programs.outcome.exitCode = c.code;
    EXPECT_EQ(key.InstallBootLoader(), c.installed) << c.known << " " << c.code;
  }
  // A failing installer is the caller's to report: no message from here.
  EXPECT_TRUE(system.host.systemMessages.empty());
}

TEST_F(BootLoader, AnInstallerThatDoesNotStartIsShownOnce) {
  system.programs.starts = false;
  system.programs.outcome.startError = 2;
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_EQ(system.host.systemMessages, std::vector<int>{2});
  EXPECT_EQ(system.host.busy, (std::vector<bool>{true, false}));
}

TEST_F(BootLoader, TheInstallersOutputIsKeptForTheCaller) {
  system.programs.outcome.exitCodeKnown = true;
  system.programs.outcome.exitCode = 1;
  system.programs.outcome.output = "no room\n";
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_EQ(key.installerOutput, "no room\n");
  // A run that says nothing leaves nothing of the one before.
  system.programs.outcome.output.clear();
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_EQ(key.installerOutput, "");
}

// Line ends of any system, blank lines, and a complaint repeated without
// line ends; a row of one character or a short pattern stays one line.
TEST(ProgramOutput, OneLineForEachThingSaid) {
  // At 65 characters this is long enough for its repeats to be split, while "abc" four times over
  // stays whole. With "!" between two copies the text is no longer an exact repetition, so it
  // stays one line too.
  const std::string complaint = "Could not get geometry of device (Inappropriate ioctl for device)";
  const std::string dashes(40, '-');
  struct Case {
    std::string output;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n  \r\n", {}},
      {"one\ntwo\r\nthree\rfour", {"one", "two", "three", "four"}},
      {complaint + complaint + complaint + complaint, {complaint, complaint, complaint, complaint}},
      {"first\n" + complaint + complaint, {"first", complaint, complaint}},
      {dashes, {dashes}},
      {"abcabcabcabc", {"abcabcabcabc"}},
      {complaint + "!" + complaint, {complaint + "!" + complaint}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Devices::outputLines(c.output), c.lines) << c.output;
}

TEST_F(BootLoader, WithoutAKeyNothingRuns) {
  // Replaces the drive that SetUp opened, leaving the object with no key.
  key.Open('\0');
  EXPECT_FALSE(key.InstallBootLoader());
  EXPECT_TRUE(system.programs.launches.empty());
}

} // namespace
