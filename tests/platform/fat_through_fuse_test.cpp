// Files written over through fusefat, which mounts a key where the kernel
// has no FAT driver: the volume stays sound and the file holds the new
// bytes. fusefat left a file it truncated with its old size and no clusters
// ("cluster chain length is 0"), which a key's copy commands hit whenever
// they replaced a file of the image. Needs root, /dev/fuse and fusefat;
// skipped without them.

#ifdef __linux__

#include "platform/file_system.h"
#include "tests/support/fat_check.h"
#include "tests/support/loop_device.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A FAT32 image mounted through fusefat for the test's life.
class FuseMountedFat {
public:
  explicit FuseMountedFat(const TestSupport::TempDir& dir)
      : image_(dir.path() / "fat.img"), point_(dir.path() / "mnt") {
    fs::create_directories(point_);
    ready_ = TestSupport::run("mkfs.fat -F 32 -C " + image_.string() + " 40000 >/dev/null 2>&1") == 0 &&
             TestSupport::run("fusefat -o rw+ " + image_.string() + " " + point_.string() + " >/dev/null 2>&1") == 0;
  }
  ~FuseMountedFat() { unmount(); }
  // The volume is whole once its FUSE server has written it back and ended,
  // which comes after the unmount.
  void unmount() {
    if (ready_)
      TestSupport::run("umount " + point_.string() + " 2>/dev/null || fusermount -u " + point_.string());
    ready_ = false;
    for (int i = 0; i < 1000 && !TestSupport::processesNaming("fusefat", image_.string()).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool ready() const { return ready_; }
  const fs::path& image() const { return image_; }
  std::string path(const std::string& name) const { return (point_ / name).string(); }

private:
  fs::path image_, point_;
  bool ready_ = false;
};

bool write(const std::string& path, Platform::OpenMode mode, const std::string& bytes) {
  Platform::File* file = Platform::openFile(path.c_str(), mode);
  if (!file)
    return false;
  const bool written = Platform::writeFile(file, bytes.data(), bytes.size());
  return Platform::closeFile(file) && written;
}

TEST(FatThroughFuse, AFileWrittenOverHoldsItsNewBytesAndTheVolumeStaysSound) {
  if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0 || TestSupport::run("command -v fusefat >/dev/null") != 0)
    GTEST_SKIP() << "needs root, /dev/fuse and fusefat";
  struct Case {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"shorter over a file of several clusters", std::string(9000, 'a'), "short menu\n"},
      {"longer over a short file", "short\n", std::string(20000, 'b')},
      {"empty over a file", std::string(5000, 'c'), ""},
      {"the same length", std::string(4096, 'd'), std::string(4096, 'e')},
  };
  TestSupport::TempDir dir;
  FuseMountedFat fat(dir);
  ASSERT_TRUE(fat.ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string("f") + std::to_string(&c - cases) + ".cfg";
    ASSERT_TRUE(write(fat.path(name), Platform::OpenMode::Truncate, c.before));
    ASSERT_TRUE(write(fat.path(name), Platform::OpenMode::Truncate, c.after));
    EXPECT_EQ(TestSupport::readWholeFile(fat.path(name)), c.after);
  }
  // A file grown at its end, as a key's menu is when an image is added.
  ASSERT_TRUE(write(fat.path("menu.cfg"), Platform::OpenMode::Truncate, std::string(3000, 'm')));
  ASSERT_TRUE(write(fat.path("menu.cfg"), Platform::OpenMode::AppendExisting, "\nLABEL two\n"));
  fat.unmount();

  EXPECT_EQ(TestSupport::fsckFindings(fat.image().string()), "");
  for (const Case& c : cases) {
    const std::string name = std::string("f") + std::to_string(&c - cases) + ".cfg";
    EXPECT_EQ(TestSupport::output("mtype -i " + fat.image().string() + " ::" + name + " 2>&1"), c.after) << c.what;
  }
  EXPECT_EQ(TestSupport::output("mtype -i " + fat.image().string() + " ::menu.cfg 2>&1"),
            std::string(3000, 'm') + "\nLABEL two\n");
}

} // namespace

#endif
