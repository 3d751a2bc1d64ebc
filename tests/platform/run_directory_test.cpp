// The run directory's marker: a run that ended without cleaning up leaves a
// directory the next run removes; a live run's directory, and anything that
// does not carry our marker, stays as it is. The clean-up of a dead run's
// directory unmounts only the key mounts that run recorded, and reaches
// nothing through a link, another mount or a directory this user did not
// make: those cases need root (to mount, and to give a directory away) and
// are skipped without it.

#ifdef __linux__

#include "platform/posix/mounts.h"
#include "platform/posix/run_directory.h"
#include "tests/support/child_process.h"
#include "tests/support/loop_device.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/mount.h>
#include <unistd.h>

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

// A run that ends without cleaning up, made in `base` by a child process
// that runs `leave` in its directory before it ends; the directory's path.
std::string deadRun(const fs::path& base, const std::function<bool(const std::string&)>& leave = {}) {
  RunsIn runs(base);
  const fs::path told = base / "dead-run-path";
  const std::string ended = TestSupport::runInChild([&] {
    Platform::RunDirectory dead = Platform::makeRunDirectory();
    std::ofstream(told) << dead.path;
    return !dead.path.empty() && (!leave || leave(dead.path)) ? 0 : 1;
  });
  EXPECT_EQ(ended, "exit 0");
  const std::string path = TestSupport::readWholeFile(told);
  fs::remove(told);
  return path;
}

bool mountedAt(const fs::path& point) {
  std::error_code error;
  // Only the folder that holds it: a mount whose FUSE server is gone cannot
  // be looked at.
  const std::string real = (fs::weakly_canonical(point.parent_path(), error) / point.filename()).string();
  for (const Platform::Mount& mount : Platform::readMounts())
    if (mount.mountPoint == real)
      return true;
  return false;
}

// Everything below `folder`, no link followed: each path with its kind, and
// a file's bytes or a link's target.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string name = fs::relative(it->path(), folder).string();
    if (it->is_symlink())
      found[name] = "link to " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      found[name] = "folder";
    else
      found[name] = "file " + TestSupport::readWholeFile(it->path());
  }
  return found;
}

class DeadRunLeftover;

struct Leftover {
  const char* what;
  // Plants the leftover in the dead run's directory `run`.
  void (*plant)(DeadRunLeftover& test, const fs::path& run);
  bool directoryStays;
};

void PrintTo(const Leftover& leftover, std::ostream* out) { *out << leftover.what; }

// A dead run's directory with something of someone else's in or behind
// it. The clean-up must leave the other's files as they were, and their
// mounts mounted; where one of them is inside the directory, the directory
// and its marker stay too.
class DeadRunLeftover : public ::testing::TestWithParam<Leftover> {
public:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "mounting a stranger's file systems and giving folders away need root";
    const fs::path probe = other.path() / "probe";
    fs::create_directories(probe);
    if (mount("tarnwick-probe", probe.c_str(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "tmpfs cannot be mounted here";
    umount(probe.c_str());
  }
  void TearDown() override {
    for (auto point = mounts.rbegin(); point != mounts.rend(); ++point)
      EXPECT_EQ(umount(point->c_str()), 0) << *point;
  }

  void mountTmpfs(const fs::path& point, const std::string& source = "stranger") {
    fs::create_directories(point);
    ASSERT_EQ(mount(source.c_str(), point.c_str(), "tmpfs", 0, "size=1m"), 0) << point;
    mounts.push_back(point);
  }
  void bindMount(const fs::path& from, const fs::path& point) {
    fs::create_directories(point);
    ASSERT_EQ(mount(from.c_str(), point.c_str(), nullptr, MS_BIND, nullptr), 0) << point;
    mounts.push_back(point);
  }
  // Another's files in `folder`: some bytes, a folder of its own and an
  // empty one, which a clean-up that reaches in would remove.
  void writeStrangersFiles(const fs::path& folder) {
    fs::create_directories(folder / "empty");
    std::ofstream(folder / "letter.txt") << "not yours";
    fs::create_directories(folder / "photos");
    std::ofstream(folder / "photos/one.jpg") << "jpeg";
    places.push_back(folder);
  }

  TestSupport::TempDir base;  // where the runs are
  TestSupport::TempDir other; // someone else's
  std::vector<fs::path> mounts;
  std::vector<fs::path> places; // what must stay exactly as it is
};

const Leftover leftovers[] = {
    {"mnt is a link to another's folder",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.writeStrangersFiles(t.other.path() / "home");
       fs::create_directory_symlink(t.other.path() / "home", run / "mnt");
       fs::create_directories(run / "drives");
       fs::create_directory_symlink(t.other.path() / "home", run / "drives/d:");
     },
     false},
    {"a tmpfs mounted at mnt itself",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.mountTmpfs(run / "mnt");
       t.writeStrangersFiles(run / "mnt");
     },
     true},
    {"a tmpfs mounted under mnt",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.mountTmpfs(run / "mnt/simz1");
       t.writeStrangersFiles(run / "mnt/simz1");
     },
     true},
    {"a bind mount of a folder of the same file system under mnt",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.writeStrangersFiles(t.other.path() / "home");
       t.bindMount(t.other.path() / "home", run / "mnt/simz1");
     },
     true},
    {"a bind mount under drives",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.writeStrangersFiles(t.other.path() / "home");
       t.bindMount(t.other.path() / "home", run / "drives/d:");
     },
     true},
    // The record says the run mounted this device there, but the mount at
    // that point is no FAT volume of it.
    {"a recorded mount point where a tmpfs of the recorded source is mounted",
     [](DeadRunLeftover& t, const fs::path& run) {
       fs::create_directories(run / "mounted");
       std::ofstream(run / "mounted/simz1") << "/dev/simz1\n";
       t.mountTmpfs(run / "mnt/simz1", "/dev/simz1");
       t.writeStrangersFiles(run / "mnt/simz1");
     },
     true},
    // Our marker, but the directory was given to another user: what is in
    // it is theirs.
    {"a directory of another user with our marker",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.writeStrangersFiles(run / "drives");
       ASSERT_EQ(chown(run.c_str(), 65534, 65534), 0);
       t.places.push_back(run);
     },
     true},
    {"a directory that others may write to",
     [](DeadRunLeftover& t, const fs::path& run) {
       t.writeStrangersFiles(run / "drives");
       fs::permissions(run, fs::perms::all);
       t.places.push_back(run);
     },
     true},
};

TEST_P(DeadRunLeftover, LeavesTheOthersFilesAndMountsAsTheyWere) {
  const std::string run = deadRun(base.path());
  ASSERT_TRUE(fs::exists(run + "/owner"));
  GetParam().plant(*this, run);
  if (HasFatalFailure())
    return;
  std::vector<std::map<std::string, std::string>> before;
  for (const fs::path& place : places) {
    before.push_back(contentsOf(place));
    ASSERT_FALSE(before.back().empty()) << place;
  }

  Platform::removeDeadRunDirectories(base.str());

  for (size_t i = 0; i < places.size(); ++i)
    EXPECT_EQ(contentsOf(places[i]), before[i]) << places[i];
  for (const fs::path& point : mounts)
    EXPECT_TRUE(mountedAt(point)) << point << " was unmounted";
  EXPECT_EQ(fs::exists(run + "/owner"), GetParam().directoryStays);
  EXPECT_EQ(fs::exists(run), GetParam().directoryStays);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeadRunLeftover, ::testing::ValuesIn(leftovers),
                         [](const ::testing::TestParamInfo<Leftover>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// A key's FAT volume on a loop device, which a run mounts as it mounts a
// key, with a file on it.
class RunDirectoryKeyMount : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string why = TestSupport::whyNoLoopDevices();
    if (!why.empty())
      GTEST_SKIP() << why;
    const fs::path image = work.path() / "key.img";
    { std::ofstream(image, std::ios::binary); }
    fs::resize_file(image, 40ull << 20);
    ASSERT_EQ(TestSupport::run("mkfs.fat -F 32 " + image.string() + " >/dev/null"), 0);
    work.write("keep.txt", "the key's own file");
    ASSERT_EQ(TestSupport::run("MTOOLS_SKIP_CHECK=1 mcopy -i " + image.string() + " " +
                               (work.path() / "keep.txt").string() + " ::/KEEP.TXT"),
              0);
    key = std::make_unique<TestSupport::LoopDevice>(image.string());
  }
  void TearDown() override {
    if (!key)
      return;
    std::string why;
    EXPECT_TRUE(Platform::unmountAll(key->number(), why)) << why;
  }

  // What the clean-up must leave on the key: its file, whole.
  std::string keysFile() {
    return TestSupport::output("MTOOLS_SKIP_CHECK=1 mtype -i " + key->node() + " ::/KEEP.TXT 2>/dev/null");
  }

  TestSupport::TempDir base;
  TestSupport::TempDir work;
  std::unique_ptr<TestSupport::LoopDevice> key;
};

TEST_F(RunDirectoryKeyMount, ADeadRunsRecordedMountIsUnmountedAndItsDirectoryRemoved) {
  const std::string run = deadRun(base.path(), [&](const std::string& path) {
    return Platform::mountFatInRunDirectory(key->node(), path + "/mnt/loopkey");
  });
  ASSERT_TRUE(mountedAt(run + "/mnt/loopkey"));
  ASSERT_TRUE(fs::exists(run + "/mnt/loopkey/KEEP.TXT"));

  Platform::removeDeadRunDirectories(base.str());
  EXPECT_FALSE(mountedAt(run + "/mnt/loopkey"));
  EXPECT_TRUE(Platform::mountsOf(key->number()).empty());
  EXPECT_TRUE(TestSupport::processesNaming("fusefat", key->node()).empty());
  EXPECT_FALSE(fs::exists(run));
  EXPECT_EQ(keysFile(), "the key's own file");
}

// A FUSE server that died with the run leaves a mount nothing can be read
// through; its record still lets it go.
TEST_F(RunDirectoryKeyMount, ADeadRunsRecordedMountWhoseServerIsGoneIsUnmounted) {
  const std::string run = deadRun(base.path(), [&](const std::string& path) {
    return Platform::mountFatInRunDirectory(key->node(), path + "/mnt/loopkey");
  });
  ASSERT_TRUE(mountedAt(run + "/mnt/loopkey"));
  const std::vector<pid_t> servers = TestSupport::processesNaming("fusefat", key->node());
  if (servers.empty())
    GTEST_SKIP() << "the kernel mounted the key itself: no FUSE server to end";
  for (pid_t server : servers)
    kill(server, SIGKILL);
  for (int wait = 0; wait < 500 && !TestSupport::processesNaming("fusefat", key->node()).empty(); ++wait)
    usleep(10000);
  ASSERT_TRUE(mountedAt(run + "/mnt/loopkey"));

  Platform::removeDeadRunDirectories(base.str());
  EXPECT_FALSE(mountedAt(run + "/mnt/loopkey"));
  EXPECT_FALSE(fs::exists(run));
  EXPECT_EQ(keysFile(), "the key's own file");
}

// The same mount under a record that names another device is not the one
// the run made: it stays, and so does the directory around it.
TEST_F(RunDirectoryKeyMount, AMountOfAnotherDeviceThanTheRecordedOneStays) {
  const std::string run = deadRun(base.path(), [&](const std::string& path) {
    return Platform::mountFatInRunDirectory(key->node(), path + "/mnt/loopkey") &&
           static_cast<bool>(std::ofstream(path + "/mounted/loopkey") << "/dev/loop-of-someone-else\n");
  });
  ASSERT_TRUE(mountedAt(run + "/mnt/loopkey"));

  Platform::removeDeadRunDirectories(base.str());
  EXPECT_TRUE(mountedAt(run + "/mnt/loopkey"));
  EXPECT_TRUE(fs::exists(run + "/mnt/loopkey/KEEP.TXT"));
  EXPECT_TRUE(fs::exists(run + "/owner"));
}

// A mount that fails leaves neither its folder nor its record behind: a
// letter that led there would name an empty folder beside the key.
TEST(RunDirectoryMount, AMountThatFailsLeavesNoFolderAndNoRecord) {
  TestSupport::TempDir base;
  RunsIn runs(base.path());
  Platform::RunDirectory live = Platform::makeRunDirectory();
  ASSERT_FALSE(live.path.empty());
  const std::string file = base.write("not-a-device", "plain bytes").string();
  struct Case {
    const char* what;
    std::string node;
  } cases[] = {{"a node that is not there", base.str() + "/simz-gone"}, {"a plain file", file}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Platform::mountFatInRunDirectory(c.node, live.mountPoint("simz1")));
    EXPECT_FALSE(fs::exists(live.mountPoint("simz1")));
    EXPECT_FALSE(fs::exists(live.path + "/mounted/simz1"));
  }
  Platform::removeRunDirectory(live);
}

// The live run's own end unmounts what it mounted and removes the rest.
TEST_F(RunDirectoryKeyMount, ALiveRunsEndUnmountsItsMountAndRemovesItsDirectory) {
  RunsIn runs(base.path());
  Platform::RunDirectory live = Platform::makeRunDirectory();
  ASSERT_FALSE(live.path.empty());
  const std::string path = live.path;
  ASSERT_TRUE(Platform::mountFatInRunDirectory(key->node(), path + "/mnt/loopkey"));
  fs::create_directories(path + "/drives");
  fs::create_directory_symlink(path + "/mnt/loopkey", path + "/drives/d:");

  Platform::removeRunDirectory(live);
  EXPECT_FALSE(mountedAt(path + "/mnt/loopkey"));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(keysFile(), "the key's own file");
}

} // namespace

#endif
