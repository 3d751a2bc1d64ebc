#include "transfer/script_runner.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <csignal>

namespace fs = std::filesystem;

namespace {

// A process that has ended: no longer there, or a zombie waiting for a
// parent that is not ours to reap it.
bool gone(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat)
    return true;
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

template <class Condition> bool within(std::chrono::seconds limit, Condition condition) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

} // namespace

// A cancelled creation must not leave the script, or what it started,
// writing to the key after the program has ended.
TEST(ScriptRunner, KillEndsTheScriptAndEverythingItStarted) {
  TestSupport::TempDir dir;
  const fs::path childFile = dir.path() / "child.pid";
  auto script = dir.write("create.sh", "#!/bin/sh\nsleep 60 &\necho $! > '" + childFile.string() + "'\nwait\n");
  fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);

  std::atomic<uint32_t> scriptPid{0};
  bool ran = false;
  int error = 0;
  std::thread worker([&] {
    ran = systemScriptRunner().run(
        script.string() + " E: F:", [&](uint32_t pid) { scriptPid = pid; }, error);
  });
  ASSERT_TRUE(within(std::chrono::seconds(10), [&] {
    return scriptPid != 0 && fs::exists(childFile) && fs::file_size(childFile) > 0;
  })) << "the script never started its child";
  long child = 0;
  std::ifstream(childFile) >> child;
  ASSERT_GT(child, 0);
  EXPECT_FALSE(gone(child));

  systemScriptRunner().killTree(scriptPid);
  worker.join();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(within(std::chrono::seconds(5), [&] { return gone(child); })) << "the script's child lives on";
  EXPECT_TRUE(gone(scriptPid));
}

#endif
