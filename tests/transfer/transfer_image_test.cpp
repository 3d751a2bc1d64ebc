// The image branch: the whole image extracted to its place on the key, then
// the definition's commands, on a real directory that the program reaches
// by a drive letter.
#include "transfer/transfer_driver.h"

#include "common/iso/iso_image.h"
#include "platform/drive_table.h"
#include "tests/support/fixtures.h"
#include "tests/support/process_ended.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#endif

namespace fs = std::filesystem;

namespace {

class RecordingHost : public TransferHost {
public:
  void showMessage(uint32_t number, Icon icon) override { messages.emplace_back(number, icon); }
  void showSystemMessage(int systemError) override { systemErrors.push_back(systemError); }
  void setBusyCursor(bool busy) override { busyCount += busy ? 1 : -1; }
  std::vector<std::pair<uint32_t, Icon>> messages;
  std::vector<int> systemErrors;
  int busyCount = 0;

protected:
  void endProcessNow(int exitCode) override { throw TestSupport::ProcessEnded{exitCode}; }
};

// An image source runs no script and measures no volume.
class NoScripts : public ScriptRunner {
public:
  bool run(const std::string& call, const std::function<void(uint32_t)>&, int&) override {
    ADD_FAILURE() << "script run for an image source: " << call;
    return false;
  }
  void killTree(uint32_t) override { ADD_FAILURE() << "script killed for an image source"; }
};
class NoVolumes : public VolumeUsage {
public:
  int64_t UsedBytes(char letter) override {
    ADD_FAILURE() << "volume " << letter << ": measured for an image source";
    return 0;
  }
  bool Flushed(char letter) override {
    ADD_FAILURE() << "volume " << letter << ": flushed for an image source";
    return true;
  }
};

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct TreeTotals {
  uint64_t files = 0;
  uint64_t bytes = 0;
};
TreeTotals totalsOf(const fs::path& dir) {
  TreeTotals totals;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) {
      totals.files += 1;
      totals.bytes += entry.file_size();
    }
  return totals;
}

void loadImage(SourceMedia& source, const std::string& fixture) {
  Common::IsoImage image(TestSupport::fixturePath(fixture).c_str());
  ASSERT_TRUE(image.valid()) << image.failure();
  source.SelectImage(image);
  source.LoadDefinition();
}

} // namespace

// Beside the image the key holds a folder and a file of its own: the
// commands that reach for them ("../keep", "..\planted.txt", absolute paths,
// drive letters) must leave them as they were and write nothing beside them.
TEST(TransferImage, ImageAndItsCommandsStayInTheirPlace) {
  const fs::path extracted = fs::path(TestSupport::fixturePath("transfer_alpha.iso")).parent_path();
  const fs::path expectedImage = extracted / "transfer_alpha.expected";
  struct Case {
    bool multiBootPlacement;
    const char* imageDirectory; // where the image lands, "" for the root
  } cases[] = {{true, "imgA"}, {false, ""}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiBootPlacement ? "in its directory" : "in the root");
    TestSupport::TestDrive key;
    key.write("/keep/file.txt", "mine");
    key.write("/outside.txt", "mine too");

    SourceMedia source;
    loadImage(source, "transfer_alpha.iso");
    ASSERT_EQ(source.multiboot_directory, "imgA");
    RecordingHost host;
    NoScripts scripts;
    NoVolumes volumes;
    TransferDriver driver(source, host, scripts, volumes);
    EXPECT_TRUE(driver.Transfer(key.letter(), c.multiBootPlacement));

    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(TestSupport::readWholeFile(key.host("/keep/file.txt")), "mine");
    EXPECT_EQ(TestSupport::readWholeFile(key.host("/outside.txt")), "mine too");
    if (*c.imageDirectory) {
      EXPECT_EQ(namesIn(key.host()), (std::set<std::string>{"imgA", "keep", "outside.txt"}));
      EXPECT_EQ(TestSupport::compareTrees(expectedImage, key.host("/imgA")), "");
    } else {
      TestSupport::TempDir expected;
      fs::copy(expectedImage, expected.path(), fs::copy_options::recursive);
      expected.write("keep/file.txt", "mine");
      expected.write("outside.txt", "mine too");
      EXPECT_EQ(TestSupport::compareTrees(expected.path(), key.host()), "");
    }

    // The count is of the extraction, before the commands changed the tree:
    // without alpha.cfg, which a command copied, and with boot/old/stale.txt,
    // which one deleted.
    const TreeTotals after = totalsOf(expectedImage);
    const TransferProgress progress = driver.Progress();
    EXPECT_EQ(progress.kind, TransferProgress::Kind::Image);
    EXPECT_EQ(progress.filesTotal, after.files - 1 + 1);
    EXPECT_EQ(progress.filesDone, progress.filesTotal);
    EXPECT_EQ(progress.bytesTotal, after.bytes - fs::file_size(expectedImage / "alpha.cfg") + 6);
    EXPECT_EQ(progress.bytesDone, progress.bytesTotal);
  }
}

TEST(TransferImage, WildcardCopyDirectoryMoveAndDelete) {
  TestSupport::TestDrive key;
  SourceMedia source;
  loadImage(source, "transfer_beta.iso");
  RecordingHost host;
  NoScripts scripts;
  NoVolumes volumes;
  TransferDriver driver(source, host, scripts, volumes);
  EXPECT_TRUE(driver.Transfer(key.letter(), true));
  const fs::path expected = fs::path(TestSupport::fixturePath("transfer_beta.expected"));
  EXPECT_EQ(TestSupport::compareTrees(expected, key.host("/imgB")), "");
  EXPECT_TRUE(host.messages.empty());
}

#ifndef _WIN32
// A key that fills up part-way: the extraction fails, and the run ends with
// message 177 and exit code -1 instead of going on to call the key made.
TEST(TransferImage, KeyThatFillsUpEndsTheRun) {
  TestSupport::TempDir dir;
  const fs::path mountPoint = dir.path() / "small";
  fs::create_directories(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no tmpfs mount here (needs root)";
  struct Unmount {
    fs::path at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{mountPoint};
  fs::create_directories(dir.path() / "drives");
  fs::create_directory_symlink(mountPoint, dir.path() / "drives" / "k:");
  const std::string saved = Platform::driveTableLocation();
  Platform::setDriveTableLocation((dir.path() / "drives").string());

  SourceMedia source;
  loadImage(source, "transfer_alpha.iso");
  RecordingHost host;
  NoScripts scripts;
  NoVolumes volumes;
  TransferDriver driver(source, host, scripts, volumes);
  int exitCode = 0;
  try {
    driver.Transfer('K', true);
    ADD_FAILURE() << "the transfer went on";
  } catch (const TestSupport::ProcessEnded& ended) {
    exitCode = ended.exitCode;
  }
  Platform::setDriveTableLocation(saved);
  EXPECT_EQ(exitCode, -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], std::make_pair(177u, TransferHost::Icon::Error));
}
#endif
