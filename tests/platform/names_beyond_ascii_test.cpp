// Names no single code page holds (Japanese and accented together) through
// the platform door's file calls, checked against what the host's own file
// system then holds: the door must hand the system the name it was given in
// UTF-8, and give back names as the system has them.
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/stdio_file.h"
#include "platform/temporary_name.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// UTF-8 in a std::string, as the core keeps every name.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
fs::path hostName(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }
std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// TMP set for the test and put back after it.
class TemporaryFolderVariable {
public:
  explicit TemporaryFolderVariable(const fs::path& folder) {
    if (const char* old = std::getenv("TMP"))
      saved_ = old;
#ifdef _WIN32
    _wputenv_s(L"TMP", folder.wstring().c_str());
#else
    setenv("TMP", folder.c_str(), 1);
#endif
  }
  ~TemporaryFolderVariable() {
#ifdef _WIN32
    _putenv_s("TMP", saved_ ? saved_->c_str() : "");
#else
    if (saved_)
      setenv("TMP", saved_->c_str(), 1);
    else
      unsetenv("TMP");
#endif
  }

private:
  std::optional<std::string> saved_;
};

} // namespace

TEST(PlatformNames, BeyondAsciiReachTheSystemAsWritten) {
  TestSupport::TempDir dir;
  for (const std::string& folder : {utf8(u8"\u30E6\u30FC\u30B6\u30FC"), utf8(u8"Donn\u00E9es caf\u00E9")}) {
    SCOPED_TRACE(folder);
    const std::string file = utf8(u8"r\u00E9cup\u00E9ration \u6551\u52A9.iso");
    const std::string folderPath = dir.str() + "/" + folder;
    const std::string path = folderPath + "/" + file;
    const fs::path host = dir.path() / hostName(folder) / hostName(file);

    ASSERT_TRUE(Platform::createDirectory(folderPath.c_str()));
    EXPECT_TRUE(fs::is_directory(host.parent_path()));
    Platform::File* made = Platform::openFile(path.c_str(), Platform::OpenMode::CreateNew);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Platform::writeFile(made, "image", 5));
    EXPECT_TRUE(Platform::closeFile(made));
    EXPECT_EQ(TestSupport::readWholeFile(host), "image");

    bool directory = true;
    EXPECT_TRUE(Platform::fileAttributes(path.c_str(), directory));
    EXPECT_FALSE(directory);
    Platform::DirectoryEntry entry;
    Platform::DirectorySearch* search = Platform::findFirstEntry(folderPath.c_str(), entry);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(entry.name, file);
    EXPECT_FALSE(Platform::findNextEntry(search, entry));
    Platform::findClose(search);

    Platform::MappedFile mapped;
    ASSERT_TRUE(mapped.open(path.c_str()));
    char bytes[5] = {};
    EXPECT_EQ(mapped.read(0, bytes, sizeof bytes), 5);
    mapped.close();
    std::FILE* stream = Platform::openStdioFile(path.c_str(), "rb");
    EXPECT_NE(stream, nullptr);
    if (stream)
      std::fclose(stream);
    uint64_t freeBytes = 0;
    EXPECT_TRUE(Platform::freeSpaceAt(path.c_str(), freeBytes));

    const std::string copy = path + ".copy";
    ASSERT_TRUE(Platform::copyFile(path.c_str(), copy.c_str()));
    EXPECT_EQ(TestSupport::readWholeFile(dir.path() / hostName(folder) / hostName(file + ".copy")), "image");
    EXPECT_TRUE(Platform::deleteFile(copy.c_str()));
    EXPECT_TRUE(Platform::deleteFile(path.c_str()));
    EXPECT_FALSE(fs::exists(host));
    EXPECT_TRUE(Platform::removeDirectory(folderPath.c_str()));
    EXPECT_FALSE(fs::exists(host.parent_path()));
  }
}

// A temporary folder named in Japanese is used, and the file's path given
// back names it as the host does.
TEST(PlatformNames, TemporaryFileInAFolderNamedInJapanese) {
  TestSupport::TempDir dir;
  const std::string folder = utf8(u8"\u4E00\u6642");
  const fs::path host = dir.path() / hostName(folder);
  fs::create_directories(host);
  // The folder asked for is the fallback, in the test's directory too.
  const fs::path asked = dir.path() / "asked";
  fs::create_directories(asked);
  TemporaryFolderVariable tmp(host);
  std::string path;
  Platform::File* file = Platform::createTemporaryFile(utf8(asked).c_str(), "file", "txt", path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(Platform::writeFile(file, "read me", 7));
  EXPECT_TRUE(Platform::closeFile(file));
  const std::string start = utf8(host);
  EXPECT_EQ(path.substr(0, start.size()), start) << path;
  int inFolder = 0;
  for (const auto& entry : fs::directory_iterator(host))
    inFolder += TestSupport::readWholeFile(entry.path()) == "read me";
  EXPECT_EQ(inFolder, 1);
}
