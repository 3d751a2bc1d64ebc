// Where temporary files go on Linux: TMP first, as on every system, then
// the folder the caller asks for, then the system's own temporary folder
// ($TMPDIR when it names a directory, else /tmp). Each is passed over when
// it names no directory.

#ifdef __linux__

#include "platform/posix/temporary_folder.h"
#include "platform/temporary_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Environment variables set, or unset, for a test and put back after it.
class Variables {
public:
  void set(const char* name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~Variables() {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(TemporaryFolder, TmpThenTheAskedFolderThenTmpdirThenSlashTmp) {
  TestSupport::TempDir dir;
  for (const char* folder : {"tmp", "asked", "tmpdir"})
    fs::create_directories(dir.path() / folder);
  dir.write("a-file", "not a folder");
  const std::string missing = (dir.path() / "missing").string();
  const std::string file = (dir.path() / "a-file").string();
  auto in = [&](const char* folder) { return (dir.path() / folder).string(); };
  // `system` is the system's own folder the case's TMPDIR gives.
  struct Case {
    const char* what;
    std::optional<std::string> tmp, asked, tmpdir;
    std::string expected, system;
  } cases[] = {
      {"all three", in("tmp"), in("asked"), in("tmpdir"), in("tmp"), in("tmpdir")},
      {"the asked folder before TMPDIR", std::nullopt, in("asked"), in("tmpdir"), in("asked"), in("tmpdir")},
      {"TMP naming nothing", missing, in("asked"), in("tmpdir"), in("asked"), in("tmpdir")},
      {"TMP naming a file, the asked folder missing", file, missing, in("tmpdir"), in("tmpdir"), in("tmpdir")},
      {"only TMPDIR", std::nullopt, std::nullopt, in("tmpdir"), in("tmpdir"), in("tmpdir")},
      {"TMPDIR naming nothing", std::nullopt, missing, missing, "/tmp", "/tmp"},
      {"TMPDIR naming a file", std::nullopt, std::nullopt, file, "/tmp", "/tmp"},
      {"TMP and TMPDIR empty", std::string(), std::nullopt, std::string(), "/tmp", "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Variables variables;
    variables.set("TMP", c.tmp);
    variables.set("TMPDIR", c.tmpdir);
    EXPECT_EQ(Platform::temporaryFolder(), c.system);
    std::string path;
    Platform::File* made =
        Platform::createTemporaryFile(c.asked ? c.asked->c_str() : nullptr, "tarnwick-test-", "txt", path);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Platform::closeFile(made));
    EXPECT_EQ(fs::path(path).parent_path().string(), c.expected) << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    fs::remove(path);
  }
}

} // namespace

#endif
