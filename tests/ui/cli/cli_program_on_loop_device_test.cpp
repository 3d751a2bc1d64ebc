// The command-line program itself, as a process, on keys that are disk
// images on loop devices presented as USB disks: what its run leaves on the
// terminal and what a run killed before it left behind. Needs root and loop
// devices; skipped without them.

#ifdef __linux__

#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "platform/posix/key_drives.h"
#include "platform/posix/mounts.h"
#include "tests/support/fixtures.h"
#include "tests/support/presented_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t MiB = 1ull << 20;
const std::string program = TARNWICK_CLI_PROGRAM;

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

bool kernelHasVfat() {
  std::ifstream filesystems("/proc/filesystems");
  std::string line;
  while (std::getline(filesystems, line))
    if (line.size() >= 4 && line.compare(line.size() - 4, 4, "vfat") == 0)
      return true;
  return false;
}

size_t mountsUnder(const std::string& directory) {
  size_t count = 0;
  for (const Platform::Mount& mount : Platform::readMounts())
    count += mount.mountPoint.rfind(directory + "/", 0) == 0 ? 1 : 0;
  return count;
}

// A run of the door in a child process: it scans the keys (mounting those
// it may), tells its run directory, and waits for a line on its input to
// let its drives go and end, unless it is killed first.
class ChildRun {
public:
  ChildRun() {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      Platform::refreshDrives();
      const std::string told = fs::path(Platform::driveTableLocation()).parent_path().string() + "\n";
      ssize_t written = write(fromChild[1], told.data(), told.size());
      char go;
      ssize_t got = read(toChild[0], &go, 1);
      Platform::releaseDrives();
      _exit(written > 0 && got >= 0 ? 0 : 1);
    }
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    char c;
    while (read(fromChild[0], &c, 1) == 1 && c != '\n')
      runDirectory += c;
    close(fromChild[0]);
  }
  ~ChildRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0)
      close(input_);
  }
  void end() {
    ssize_t written = write(input_, "\n", 1);
    EXPECT_EQ(written, 1);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void killOutright() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  std::string runDirectory;

private:
  pid_t pid_ = -1;
  int input_ = -1;
};

class CliProgramOnLoopDevice : public TestSupport::LoopDeviceTest {
protected:
  TestSupport::PresentedDisk& presentFat(const std::string& name) {
    TestSupport::PresentedDisk& disk = present(name, 600 * MiB, TestSupport::Transport::UsbStorage);
    EXPECT_EQ(TestSupport::run("mkfs.fat -F 32 " + disk.partition->node() + " >/dev/null"), 0);
    return disk;
  }
};

TEST_F(CliProgramOnLoopDevice, SaysOnceInARunThatFatGoesThroughFusefatAndIsSlow) {
  present("simx", 600 * MiB, TestSupport::Transport::UsbStorage);
  // The key is scanned, formatted, given its boot loader by the installer
  // (a process of its own) and filled: each mounts it again.
  const std::string said =
      TestSupport::output(program + " create --lang en --source " + TestSupport::fixturePath("transfer_alpha.iso") +
                          " --key D: --accept-licence --yes --progress=plain 2>&1");
  EXPECT_NE(said.find("D: made"), std::string::npos) << said;
  const size_t expected = kernelHasVfat() ? 0 : 1;
  EXPECT_EQ(occurrences(said, "tarnwick: the kernel has no vfat; FAT volumes are mounted with fusefat\n"), expected)
      << said;
  EXPECT_EQ(occurrences(said, "writing through fusefat is slow for large images"), expected) << said;
}

TEST_F(CliProgramOnLoopDevice, TheNextRunCleansUpAfterAKilledRunAndLeavesALiveOneAlone) {
  presentFat("simx");
  // The live run scanned while only the first key was there: that key's
  // mount is its own.
  ChildRun live;
  ASSERT_FALSE(live.runDirectory.empty());
  presentFat("simy");
  ChildRun killed;
  ASSERT_FALSE(killed.runDirectory.empty());
  ASSERT_NE(killed.runDirectory, live.runDirectory);
  EXPECT_EQ(mountsUnder(live.runDirectory), 1u);
  ASSERT_EQ(mountsUnder(killed.runDirectory), 1u);
  killed.killOutright();
  // What the kill left: its mount, served by a process of its own.
  ASSERT_EQ(mountsUnder(killed.runDirectory), 1u);

  const std::string listed = TestSupport::output(program + " list 2>/dev/null");
  EXPECT_EQ(occurrences(listed, "\tUSB key\t"), 2u) << listed;
  EXPECT_EQ(mountsUnder(killed.runDirectory), 0u);
  EXPECT_FALSE(fs::exists(killed.runDirectory));
  EXPECT_EQ(mountsUnder(live.runDirectory), 1u);
  EXPECT_TRUE(fs::exists(live.runDirectory + "/owner"));

  live.end();
  EXPECT_EQ(mountsUnder(live.runDirectory), 0u);
  EXPECT_FALSE(fs::exists(live.runDirectory));
}

} // namespace

#endif
