// The run directory's marker: a run that ended without cleaning up leaves a
// directory the next run removes; a live run's directory, and anything that
// does not carry our marker, stays as it is. The mounts in a dead run's
// directory are the loop-device tests' part.

#ifdef __linux__

#include "platform/posix/run_directory.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs are made in `base` while it lives.
class RunsIn {
public:
  explicit RunsIn(const fs::path& base) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
      saved_ = old, had_ = true;
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  }
  ~RunsIn() {
    if (had_)
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

private:
  std::string saved_;
  bool had_ = false;
};

TEST(RunDirectory, OnlyTheDirectoriesOfEndedRunsOfOursAreRemoved) {
  TestSupport::TempDir base;
  RunsIn runs(base.path());
  Platform::RunDirectory live = Platform::makeRunDirectory();
  ASSERT_EQ(fs::path(live.path).parent_path(), base.path());
  std::ofstream(live.path + "/keep") << "live";

  // A run that ends without cleaning up, its table and an empty mount point
  // left behind.
  const fs::path deadPathFile = base.path() / "dead-run";
  ASSERT_EQ(TestSupport::runInChild([&] {
              Platform::RunDirectory dead = Platform::makeRunDirectory();
              fs::create_directories(dead.path + "/mnt/simx1");
              fs::create_directories(dead.path + "/drives");
              fs::create_symlink(dead.path + "/mnt/simx1", dead.path + "/drives/d:");
              std::ofstream(deadPathFile) << dead.path;
              return dead.path.empty() ? 1 : 0;
            }),
            "exit 0");
  const std::string dead = TestSupport::readWholeFile(deadPathFile);
  ASSERT_TRUE(fs::is_directory(dead));
  // The child, while it lived, left the live run alone.
  EXPECT_TRUE(fs::exists(live.path + "/keep"));

  // Look-alikes: no marker, another program's marker, our marker in a
  // directory not named as ours, and a link to the dead run's directory.
  const fs::path noMarker = base.write("tarnwick-nomark/drives/d:", "");
  const fs::path otherMarker = base.write("tarnwick-other/owner", "another program\n");
  const fs::path otherName = base.write("notours/owner", "tarnwick run directory\npid 1\n");
  fs::create_directory_symlink(dead, base.path() / "tarnwick-link");

  Platform::removeDeadRunDirectories(base.str());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live.path + "/keep"));
  EXPECT_TRUE(fs::exists(live.path + "/owner"));
  EXPECT_TRUE(fs::exists(noMarker));
  EXPECT_TRUE(fs::exists(otherMarker));
  EXPECT_TRUE(fs::exists(otherName));
  EXPECT_TRUE(fs::is_symlink(base.path() / "tarnwick-link"));

  // The live run removes its own directory at its end, and a later run of
  // the same process makes a new one.
  fs::remove(live.path + "/keep");
  Platform::removeRunDirectory(live);
  EXPECT_TRUE(live.path.empty());
  Platform::RunDirectory next = Platform::makeRunDirectory();
  EXPECT_FALSE(next.path.empty());
  const std::string nextPath = next.path;
  Platform::removeRunDirectory(next);
  EXPECT_FALSE(fs::exists(nextPath));
}

} // namespace

#endif
