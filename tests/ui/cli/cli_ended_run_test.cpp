// The command line ended from outside while it copies onto a real key (a
// disk image on loop devices presented as a USB disk): told to terminate,
// left without a reader of its output, or the key gone. Each time the copy
// stops between two files, the key's mount and the program's run folder go,
// and the exit code is -1. Needs root and loop devices; skipped without
// them.

#ifdef __linux__

#include "platform/posix/mounts.h"
#include "tests/support/fat_check.h"
#include "tests/support/presented_disk.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TestSupport::ProgramRun;

constexpr uint64_t MiB = 1ull << 20;
// fusefat writes a few files a second once a folder holds hundreds: enough
// for a copy that lasts well past the moment it is interrupted.
constexpr int ImageFiles = 300;
const char* const copyingStep = "Copying source files to USB key.";

class CliEndedRun : public TestSupport::LoopDeviceTest {
protected:
  void SetUp() override {
    TestSupport::LoopDeviceTest::SetUp();
    if (IsSkipped())
      return;
    key = &present("simx", 600 * MiB, TestSupport::Transport::UsbStorage);
    makeImage();
  }
  // A run that went wrong must not leave its mount on the test's devices.
  void TearDown() override {
    if (key) {
      std::string why;
      Platform::unmountAll(key->partition->number(), why);
    }
    if (!discMount.empty())
      TestSupport::run("umount " + discMount.string());
    disc.reset();
    TestSupport::LoopDeviceTest::TearDown();
  }

  // Writes the key's image, or a disc's tree, under `tree`: many small files
  // in one folder, each of its own bytes.
  void writeFiles(const std::string& tree) {
    for (int i = 0; i < ImageFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/files/f%03d.bin", i);
      work.write(tree + name, std::string(4096 + i, static_cast<char>('a' + i % 26)));
    }
  }

  // A CD/DVD drive "srz" holding a disc whose creation script copies the
  // files one by one, then one large file: a key that goes before the end
  // is then short by far more than the check allows. The disc's image is on
  // a loop device presented as the drive; what it holds is read from a
  // mount that names the drive as its source, as the kernel would show a
  // mounted disc (this kernel has no ISO 9660).
  void insertDisc() {
    work.write("disc/usb/usbcreator.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<cd_definition>
  <name><name_xlate lang="en">Many Files Disc</name_xlate></name>
  <version>1.0</version>
  <min_key_size size_MB="1" display_size="1 MB"/>
  <volume_label>MANYDISC</volume_label>
  <scripts><windows><creation>usb\create.sh</creation></windows></scripts>
</cd_definition>
)");
    const fs::path script = work.write("disc/usb/create.sh", R"(#!/bin/sh
s=$TARNWICK_DRIVE_TABLE/$(echo "$1" | tr A-Z a-z)
k=$TARNWICK_DRIVE_TABLE/$(echo "$2" | tr A-Z a-z)
mkdir -p "$k/files" || exit 1
for f in "$s"/files/*; do cp "$f" "$k/files/" || exit 1; done
cp "$s/large.bin" "$k/"
)");
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
    writeFiles("disc");
    work.write("disc/large.bin", std::string(8 * MiB, 'L'));
    const fs::path discImage = work.path() / "disc.iso";
    ASSERT_EQ(TestSupport::run("xorriso -as mkisofs -quiet -V MANYDISC -J -R -o " + discImage.string() + " " +
                               (work.path() / "disc").string() + " >/dev/null 2>&1"),
              0);
    disc = std::make_unique<TestSupport::LoopDevice>(discImage.string());
    TestSupport::MadeDisk drive{"srz", disc->number(), fs::file_size(discImage), TestSupport::Transport::Optical};
    root->addDisk(drive);
    root->linkNode("srz", disc->node());
    discMount = work.path() / "disc-mount";
    fs::create_directories(discMount);
    ASSERT_EQ(TestSupport::run("mount -t tmpfs -o size=32m /dev/srz " + discMount.string()), 0);
    ASSERT_EQ(TestSupport::run("cp -a " + (work.path() / "disc").string() + "/. " + discMount.string()), 0);
  }

  // The key's medium taken away, as a card reader reports a medium pulled
  // out: the device stays, with no bytes left.
  double removeKey() {
    const double removed = TestSupport::steadySeconds();
    fs::resize_file(key->image, 0);
    key->partition->refreshCapacity();
    key->disk->refreshCapacity();
    return removed;
  }

  // An image of many small files in one folder.
  void makeImage() {
    const fs::path tree = work.path() / "tree";
    work.write("tree/usb/usbcreator.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<cd_definition>
  <name><name_xlate lang="en">Many Files</name_xlate></name>
  <version>1.0</version>
  <product_id>tarnwick-many-files</product_id>
  <min_key_size size_MB="1" display_size="1 MB"/>
  <volume_label>MANY</volume_label>
  <filesystem_commands/>
</cd_definition>
)");
    writeFiles("tree");
    image = work.path() / "many.iso";
    ASSERT_EQ(TestSupport::run("xorriso -as mkisofs -quiet -J -R -o " + image.string() + " " + tree.string() +
                               " >/dev/null 2>&1"),
              0);
  }

  ProgramRun start(const std::vector<std::string>& arguments = {}) {
    return ProgramRun(TARNWICK_CLI_PROGRAM,
                      arguments.empty()
                          ? std::vector<std::string>{"create", "--source", image.string(), "--key",
                                                     "D:", "--accept-licence", "--yes", "--progress=plain"}
                          : arguments,
                      {{"XDG_RUNTIME_DIR", runtime.str()}, {"LANG", "C.UTF-8"}});
  }

  // The key's result line is the last thing the run says: nothing a thread
  // still measured comes after it.
  void expectEndsNotMade(const ProgramRun& run) {
    const std::string last = "D: not made\n";
    const std::string& out = run.output();
    EXPECT_TRUE(out.size() >= last.size() && out.compare(out.size() - last.size(), last.size(), last) == 0) << out;
  }

  // Takes the key away once the run copies, and checks that the run ends by
  // itself as an interruption: 177, exit -1, "not made" last, our mount and
  // run folder gone. `seconds` is how long it took after the key went.
  void expectInterruptedWhenTheKeyGoes(ProgramRun& run, double& seconds) {
    ASSERT_TRUE(copying(run)) << run.output();
    std::this_thread::sleep_for(2s);
    const double removed = removeKey();
    run.readToEnd(60s);
    const std::optional<int> exitCode = run.waitForExit(60s);
    seconds = TestSupport::steadySeconds() - removed;
    EXPECT_EQ(exitCode, 255) << run.output();
    EXPECT_NE(run.output().find(StringTable::text(177, UiLanguage::English)), std::string::npos) << run.output();
    expectEndsNotMade(run);
    EXPECT_LT(seconds, 10.0);
    expectLeftClean(false);
  }

  bool copying(ProgramRun& run) {
    return run.readUntil([](const std::string& out) { return out.find(copyingStep) != std::string::npos; }, 120s);
  }

  // What a stopped run must leave: no mount of the key and no FUSE server
  // on it, no run folder, a volume fsck finds nothing wrong with, and only
  // whole files of the image, fewer than all of them. Returns how many.
  std::size_t expectLeftClean(bool keyReadable = true) {
    const std::string partition = key->partition->node();
    EXPECT_TRUE(Platform::mountsOf(key->partition->number()).empty());
    EXPECT_TRUE(TestSupport::processesNaming("fusefat", partition).empty());
    EXPECT_TRUE(TestSupport::processesNaming("fusefat", (root->path() / "dev/simx1").string()).empty());
    EXPECT_TRUE(fs::is_empty(runtime.path())) << "a run folder stayed";
    if (!keyReadable)
      return 0;
    EXPECT_EQ(TestSupport::fsckFindings(partition), "");
    const fs::path out = work.path() / "out";
    fs::create_directories(out);
    TestSupport::run("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i " + partition + " ::/files " + out.string() +
                     " >/dev/null 2>&1");
    std::size_t whole = 0;
    if (fs::exists(out / "files")) {
      for (const auto& entry : fs::directory_iterator(out / "files")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(TestSupport::readWholeFile(entry.path()),
                  TestSupport::readWholeFile(work.path() / "tree/files" / name))
            << name << " was left cut off";
        ++whole;
      }
    }
    EXPECT_LT(whole, static_cast<std::size_t>(ImageFiles)) << "the copy was not stopped";
    return whole;
  }

  TestSupport::PresentedDisk* key = nullptr;
  fs::path image;
  std::unique_ptr<TestSupport::LoopDevice> disc;
  fs::path discMount;
  TestSupport::TempDir runtime;
};

TEST_F(CliEndedRun, TerminatedDuringTheCopy) {
  ProgramRun run = start();
  ASSERT_TRUE(copying(run)) << run.output();
  std::this_thread::sleep_for(2s);
  const double signalled = TestSupport::steadySeconds();
  run.signal(SIGTERM);
  run.readToEnd(60s);
  const std::optional<int> exitCode = run.waitForExit(60s);
  const double seconds = TestSupport::steadySeconds() - signalled;
  EXPECT_EQ(exitCode, 255) << run.output();
  expectEndsNotMade(run);
  EXPECT_LT(seconds, 10.0);
  const std::size_t whole = expectLeftClean();
  std::printf("SIGTERM: ended %.2f s after the signal, %zu of %d files on the key\n%s", seconds, whole, ImageFiles,
              run.output().c_str());
}

TEST_F(CliEndedRun, OutputClosedDuringTheCopy) {
  ProgramRun run = start();
  ASSERT_TRUE(copying(run)) << run.output();
  std::this_thread::sleep_for(2s);
  const double closed = TestSupport::steadySeconds();
  run.closeOutput();
  const std::optional<int> exitCode = run.waitForExit(60s);
  const double seconds = TestSupport::steadySeconds() - closed;
  EXPECT_EQ(exitCode, 255) << run.output();
  EXPECT_LT(seconds, 10.0);
  const std::size_t whole = expectLeftClean();
  std::printf("output closed: ended %.2f s after, %zu of %d files on the key\n", seconds, whole, ImageFiles);
}

// The key taken away while the extraction writes to it, as a card reader
// reports a medium pulled out: the device is still there with no bytes
// left. The run ends on its own within seconds with the interruption's
// message, the key's mount goes, the other key plugged in is left as it
// was, and the next listing works.
TEST_F(CliEndedRun, KeyGoneDuringTheCopy) {
  TestSupport::PresentedDisk& other = present("simy", 600 * MiB, TestSupport::Transport::UsbStorage);
  const std::string otherBefore = TestSupport::output("sha256sum < " + other.image.string());
  ProgramRun run = start();
  double seconds = 0;
  expectInterruptedWhenTheKeyGoes(run, seconds);
  if (HasFatalFailure())
    return;
  EXPECT_EQ(TestSupport::output("sha256sum < " + other.image.string()), otherBefore);

  ProgramRun list = start({"list"});
  list.readToEnd(30s);
  EXPECT_EQ(list.waitForExit(30s), 0) << list.output();
  EXPECT_NE(list.output().find((root->path() / "dev/simy1").string()), std::string::npos) << list.output();
  EXPECT_TRUE(fs::is_empty(runtime.path()));
  std::printf("key gone: ended %.2f s after\n%s", seconds, run.output().c_str());
}

// The same for a CD/DVD whose creation script fills the key: the script's
// copy fails, the key is found short of the disc, and the run ends with the
// interruption's message; the script and what it started are gone.
TEST_F(CliEndedRun, KeyGoneWhileTheDiscsScriptCopies) {
  insertDisc();
  ProgramRun run = start({"create", "--source", "E:", "--key", "D:", "--accept-licence", "--yes", "--progress=plain"});
  double seconds = 0;
  expectInterruptedWhenTheKeyGoes(run, seconds);
  if (HasFatalFailure())
    return;
  EXPECT_TRUE(TestSupport::processesNaming("create.sh", "").empty());
  std::printf("key gone under the disc's script: ended %.2f s after\n%s", seconds, run.output().c_str());
}

} // namespace

#endif
