// The CD/DVD branch: the product's creation script run through the command
// interpreter, judged by the bytes in use on the key against the disc's.
#include "transfer/transfer_driver.h"

#include "platform/drive_table.h"
#include "platform/system_error.h"
#include "tests/support/directory_usage.h"
#include "tests/support/process_ended.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RecordingHost : public TransferHost {
public:
  void showMessage(uint32_t number, Icon icon) override {
    shown.push_back("message " + std::to_string(number) + (icon == Icon::Error ? " error" : " information"));
  }
  void showSystemMessage(int systemError) override { shown.push_back("system error " + std::to_string(systemError)); }
  void setBusyCursor(bool busy) override { busyCount += busy ? 1 : -1; }

  // What the user saw, in order.
  std::vector<std::string> shown;
  int busyCount = 0;

protected:
  void endProcessNow(int exitCode) override { throw TestSupport::ProcessEnded{exitCode}; }
};

// Runs the transfer; the exit code it ended the process with, or 0 when it
// returned (with its result in `returned`).
int runTransfer(TransferDriver& driver, char key, bool& returned) {
  try {
    returned = driver.Transfer(key, true);
    return 0;
  } catch (const TestSupport::ProcessEnded& ended) {
    return ended.exitCode;
  }
}

// Fixed byte counts per drive, to put the key exactly where the limit is.
class FixedUsage : public VolumeUsage {
public:
  int64_t UsedBytes(char letter) override { return letter == 'D' ? disc : key; }
  // A key whose writes do not reach it (pulled out) fails the flush with
  // `flushError`.
  bool Flushed(char letter) override {
    flushedLetters += letter;
    if (flushError == 0)
      return true;
    Platform::setLastSystemError(flushError);
    return false;
  }
  int64_t disc = 0;
  int64_t key = 0;
  int flushError = 0;
  std::string flushedLetters;
};

// Byte counts where one measure of one drive fails with a system error: the
// disc's, the key's before the script or the key's after it.
class FailingUsage : public VolumeUsage {
public:
  FailingUsage(char letter, int failingCall) : letter(letter), failingCall(failingCall) {}
  int64_t UsedBytes(char asked) override {
    if (asked == letter && ++calls == failingCall) {
      Platform::setLastSystemError(error);
      return -1;
    }
    return 1 << 20;
  }
  bool Flushed(char) override { return true; }
  char letter;
  int failingCall;
  int calls = 0;
  static constexpr int error = 21;
};

// A script runner that never runs anything, counting the calls.
class CountingScripts : public ScriptRunner {
public:
  bool run(const std::string&, const std::function<void(uint32_t)>&, int&) override {
    ++runs;
    return true;
  }
  void killTree(uint32_t) override {}
  int runs = 0;
};

// A script runner that is not there: what it was asked, and why it failed.
class UnstartableScripts : public ScriptRunner {
public:
  bool run(const std::string& call, const std::function<void(uint32_t)>&, int& startError) override {
    calls.push_back(call);
    startError = 2;
    return false;
  }
  void killTree(uint32_t) override {}
  std::vector<std::string> calls;
};

} // namespace

TEST(TransferDrive, ScriptCallNamesSourceKeyAndImageDirectory) {
  struct Case {
    const char* creation;
    const char* directory;
    bool placement;
    const char* call;
  } cases[] = {
      {"D:\\usb\\create.bat", "img1", true, "D:\\usb\\create.bat D: E: img1"},
      {"D:\\usb\\create.bat", "img1", false, "D:\\usb\\create.bat D: E:"},
      {"D:\\usb\\create.bat", "", true, "D:\\usb\\create.bat D: E:"},
      {"", "", true, " D: E:"},
  };
  for (const Case& c : cases) {
    SourceMedia source;
    source.SelectDrive('D');
    source.creation = c.creation;
    source.multiboot_directory = c.directory;
    RecordingHost host;
    UnstartableScripts scripts;
    FixedUsage volumes;
    TransferDriver driver(source, host, scripts, volumes);
    try {
      driver.Transfer('E', c.placement);
    } catch (const TestSupport::ProcessEnded&) {
    }
    ASSERT_EQ(scripts.calls.size(), 1u);
    EXPECT_EQ(scripts.calls[0], c.call);
  }
}

// A script that does not start leaves a formatted, empty key: the user sees
// why, then that the copy was interrupted, and the run ends.
TEST(TransferDrive, ScriptThatCannotStartEndsTheRun) {
  SourceMedia source;
  source.SelectDrive('D');
  source.creation = "D:\\missing.bat";
  RecordingHost host;
  UnstartableScripts scripts;
  FixedUsage volumes;
  TransferDriver driver(source, host, scripts, volumes);
  bool returned = false;
  EXPECT_EQ(runTransfer(driver, 'E', returned), -1);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"system error 2", "message 177 error"}));
}

// A volume that cannot be measured leaves nothing to judge the script's work
// by: the user sees why, then that the copy was interrupted. A disc or key
// unmeasured before the script stops the run before the script starts.
TEST(TransferDrive, UnmeasuredVolumeIsAnInterruption) {
  struct Case {
    char letter;
    int failingCall;
    int scriptRuns;
  } cases[] = {{'D', 1, 0}, {'E', 1, 0}, {'E', 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " call " + std::to_string(c.failingCall));
    SourceMedia source;
    source.SelectDrive('D');
    RecordingHost host;
    CountingScripts scripts;
    FailingUsage volumes(c.letter, c.failingCall);
    TransferDriver driver(source, host, scripts, volumes);
    bool returned = false;
    EXPECT_EQ(runTransfer(driver, 'E', returned), -1);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"system error 21", "message 177 error"}));
    EXPECT_EQ(scripts.runs, c.scriptRuns);
  }
}

// A key pulled out under the script keeps its files in the system's cache,
// counted as if on the key: the key is flushed before it is judged, and a
// flush that fails is the run's end with the system's reason, however full
// the key looks.
TEST(TransferDrive, KeyWhoseWritesDoNotReachItIsAnInterruption) {
  struct Case {
    int flushError;
    int exitCode;
    std::vector<std::string> shown;
  } cases[] = {
      {0, 0, {"message 178 information"}},
      {5, -1, {"system error 5", "message 177 error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flushError);
    SourceMedia source;
    source.SelectDrive('D');
    RecordingHost host;
    CountingScripts scripts;
    FixedUsage volumes;
    volumes.disc = volumes.key = 700 << 20;
    volumes.flushError = c.flushError;
    TransferDriver driver(source, host, scripts, volumes);
    bool returned = false;
    EXPECT_EQ(runTransfer(driver, 'E', returned), c.exitCode);
    EXPECT_EQ(host.shown, c.shown);
    EXPECT_EQ(scripts.runs, 1);
    EXPECT_EQ(volumes.flushedLetters, "E");
  }
}

#ifndef _WIN32

namespace {

// Drive D: a CD/DVD with a creation script, drive E: the key.
class ScriptDrives : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(root.path() / "drives");
    fs::create_directories(root.path() / "disc");
    fs::create_directories(root.path() / "key");
    fs::create_directory_symlink(root.path() / "disc", root.path() / "drives" / "d:");
    fs::create_directory_symlink(root.path() / "key", root.path() / "drives" / "e:");
    root.write("drives/d:type", "cdrom\n");
    saved = Platform::driveTableLocation();
    Platform::setDriveTableLocation((root.path() / "drives").string());
    source.SelectDrive('D');
    source.creation = "D:\\usb\\create.sh";
    source.multiboot_directory = "img1";
  }
  void TearDown() override { Platform::setDriveTableLocation(saved); }

  // The script as the disc's usb/create.sh, executable.
  void script(const std::string& body) {
    auto path = root.write("disc/usb/create.sh", "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  }

  TestSupport::TempDir root;
  std::string saved;
  SourceMedia source;
  RecordingHost host;
};

// Copies the source drive's content into the key's image directory.
const char* const copyAll =
    "d=$TARNWICK_DRIVE_TABLE/$(echo \"$2\" | tr A-Z a-z)/$3\n"
    "mkdir -p \"$d\" && cp -r \"$TARNWICK_DRIVE_TABLE/$(echo \"$1\" | tr A-Z a-z)/.\" \"$d/\"\n";

} // namespace

TEST_F(ScriptDrives, ScriptThatCopiesEverythingIsACompleteCopy) {
  script(copyAll);
  root.write("disc/boot/kernel", std::string(300000, 'k'));
  root.write("disc/readme.txt", "read me");
  TestSupport::DirectoryUsage volumes;
  TransferDriver driver(source, host, systemScriptRunner(), volumes);
  bool returned = false;
  EXPECT_EQ(runTransfer(driver, 'E', returned), 0);
  EXPECT_TRUE(returned);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"message 178 information"}));
  EXPECT_EQ(TestSupport::compareTrees(root.path() / "disc", root.path() / "key" / "img1"), "");
  EXPECT_NE(source.scriptProcessId, 0u);
  EXPECT_EQ(host.busyCount, 0);
  const TransferProgress progress = driver.Progress();
  EXPECT_EQ(progress.kind, TransferProgress::Kind::Drive);
  EXPECT_EQ(progress.bytesDone, progress.bytesTotal);
  EXPECT_EQ(progress.bytesTotal, static_cast<uint64_t>(volumes.UsedBytes('D')));
}

// A disc drive without a disc, measured by the system: its bytes are unknown,
// not 0, and a script that copied nothing must not pass for a whole copy.
TEST_F(ScriptDrives, DriveWithoutDiscIsNotMeasuredAsEmpty) {
  fs::remove(root.path() / "drives" / "d:");
  fs::create_directory_symlink(root.path() / "no-disc", root.path() / "drives" / "d:");
  TransferDriver driver(source, host, systemScriptRunner(), systemVolumeUsage());
  bool returned = false;
  EXPECT_EQ(runTransfer(driver, 'E', returned), -1);
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].rfind("system error ", 0), 0u) << host.shown[0];
  EXPECT_EQ(host.shown[1], "message 177 error");
}

TEST_F(ScriptDrives, ScriptThatCopiesNothingIsAnInterruption) {
  script("exit 0\n");
  fs::resize_file(root.write("disc/big.bin", ""), 6 << 20);
  TestSupport::DirectoryUsage volumes;
  TransferDriver driver(source, host, systemScriptRunner(), volumes);
  bool returned = false;
  EXPECT_EQ(runTransfer(driver, 'E', returned), -1);
  EXPECT_EQ(host.shown, (std::vector<std::string>{"message 177 error"}));
}

// Where the limit lies: a shortfall of 5242880 bytes or more is an
// interruption, anything less a success, and a key that already held more
// than the disc (another image) always passes. The empty creation value runs
// only the drive arguments, so the byte count alone decides.
TEST_F(ScriptDrives, ShortfallLimit) {
  const int64_t disc = 700 << 20;
  struct Case {
    int64_t key;
    int exitCode;
    const char* message;
  } cases[] = {
      {disc - 5242879, 0, "message 178 information"},
      {disc - 5242880, -1, "message 177 error"},
      {disc, 0, "message 178 information"},
      {disc + (100 << 20), 0, "message 178 information"},
      {0, -1, "message 177 error"},
  };
  source.creation = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    RecordingHost shown;
    FixedUsage volumes;
    volumes.disc = disc;
    volumes.key = c.key;
    TransferDriver driver(source, shown, systemScriptRunner(), volumes);
    bool returned = false;
    EXPECT_EQ(runTransfer(driver, 'E', returned), c.exitCode);
    EXPECT_EQ(shown.shown, (std::vector<std::string>{c.message}));
  }
}

#endif
