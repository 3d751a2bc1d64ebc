// Names Windows keeps for devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
// or without an extension, in any case) come from media as ordinary names.
// Through the door they are files and folders like any other, on every
// system: under Wine a path ending in "aux.c" opened the ordinary way is the
// serial port, and "nul.txt" swallows what is written to it.
#include "common/copy/copy_thread.h"
#include "common/iso/iso_image.h"
#include "platform/file_system.h"
#include "platform/reserved_device_name.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#ifdef _WIN32
#include "platform/win32/literal_path.h"
#include <windows.h>
#endif

namespace {

using Platform::OpenMode;

std::string readThroughDoor(const std::string& path) {
  Platform::File* file = Platform::openFile(path.c_str(), OpenMode::Read);
  if (!file)
    return "(does not open)";
  std::string bytes;
  char buffer[4096];
  for (int64_t n; (n = Platform::readFile(file, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(n));
  Platform::closeFile(file);
  return bytes;
}

bool writeThroughDoor(const std::string& path, const std::string& bytes) {
  Platform::File* file = Platform::openFile(path.c_str(), OpenMode::Truncate);
  if (!file)
    return false;
  bool written = Platform::writeFile(file, bytes.data(), bytes.size());
  return Platform::closeFile(file) && written;
}

// The bytes of a file as the file system holds them, read without the door:
// on Windows through the literal form, so a device can never answer.
std::string readOnDisk(const std::filesystem::path& host) {
#ifdef _WIN32
  // The test's paths are absolute already; the system's own making of a path
  // absolute would turn "aux.c" into the device.
  std::filesystem::path native = host;
  std::string literal = "\\\\?\\" + native.make_preferred().string();
  HANDLE handle = CreateFileA(literal.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return "(not on disk)";
  std::string bytes;
  char buffer[4096];
  DWORD n;
  while (ReadFile(handle, buffer, sizeof buffer, &n, nullptr) && n > 0)
    bytes.append(buffer, n);
  CloseHandle(handle);
  return bytes;
#else
  std::ifstream in(host, std::ios::binary);
  if (!in)
    return "(not on disk)";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
#endif
}

// Names and kinds of a folder's entries, as the door enumerates them.
std::map<std::string, bool> entries(const std::string& directory) {
  std::map<std::string, bool> found;
  Platform::DirectoryEntry entry;
  Platform::DirectorySearch* search = Platform::findFirstEntry(directory.c_str(), entry);
  if (!search)
    return found;
  do
    found[entry.name] = entry.directory;
  while (Platform::findNextEntry(search, entry));
  Platform::findClose(search);
  return found;
}

// Removes a tree through the door, which reaches files the host's own calls
// would take for devices; false when anything stays.
bool removeThroughDoor(const std::string& directory) {
  for (const auto& [name, isDirectory] : entries(directory)) {
    std::string path = directory + "\\" + name;
    if (isDirectory ? !removeThroughDoor(path) : !Platform::deleteFile(path.c_str()))
      return false;
  }
  return Platform::removeDirectory(directory.c_str());
}

// What a name extracted from a medium is called on disk: Windows drops the
// dots at the end of a name as it always does.
std::string onDisk(const std::string& name) {
#ifdef _WIN32
  std::string kept = name;
  while (!kept.empty() && kept.back() == '.')
    kept.pop_back();
  return kept;
#else
  return name;
#endif
}

} // namespace

TEST(ReservedDeviceName, TheNamesAndOnlyThose) {
  for (const char* name : {"CON", "con", "Prn", "aux", "NUL", "COM1", "com9", "LPT1", "lpt9", "aux.c", "NUL.txt",
                           "con.tar.gz", "aux .c", "COM1 ", "prn.", "nul:stream"})
    EXPECT_TRUE(Platform::isReservedDeviceName(name, std::strlen(name))) << name;
  for (const char* name : {"", "CO", "CONS", "console", "xaux", "auxiliary.c", "COM0", "COM10", "LPT", "LPTX", ".con",
                           " aux", "readme.txt", "c:"})
    EXPECT_FALSE(Platform::isReservedDeviceName(name, std::strlen(name))) << name;
  EXPECT_TRUE(Platform::hasReservedDeviceName("E:\\img\\CON\\readme.txt"));
  EXPECT_TRUE(Platform::hasReservedDeviceName("E:/src/aux.c"));
  EXPECT_FALSE(Platform::hasReservedDeviceName("E:\\img\\CONFIG\\auxiliary.c"));
}

#ifdef _WIN32
TEST(ReservedDeviceName, PathsWithThemGoInTheLiteralForm) {
  const struct {
    const char* path;
    const char* system;
  } cases[] = {
      {"E:\\x\\readme.txt", "E:\\x\\readme.txt"}, // other paths go unchanged
      {"E:\\x\\aux.c", "\\\\?\\E:\\x\\aux.c"},
      {"E:/x/./y/../CON/nul.txt", "\\\\?\\E:\\x\\CON\\nul.txt"},
      {"E:\\x\\prn. .", "\\\\?\\E:\\x\\prn"},
      {"E:\\x.\\com1", "\\\\?\\E:\\x\\com1"},
      {"E:\\..\\..\\lpt1", "\\\\?\\E:\\lpt1"},
      {"\\\\server\\share\\dir\\nul", "\\\\?\\UNC\\server\\share\\dir\\nul"},
      {"\\\\?\\E:\\aux", "\\\\?\\E:\\aux"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::systemPath(c.path), c.system) << c.path;
  // A relative path starts from the current directory.
  char current[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  EXPECT_EQ(Platform::systemPath("sub\\aux.c"), std::string("\\\\?\\") + current + "\\sub\\aux.c");
}
#endif

// Files and folders of those names are made, found, read, written and
// removed as files and folders.
TEST(ReservedDeviceName, TheDoorMakesFilesAndFoldersOfThoseNames) {
  TestSupport::TestDrive drive;
  const std::map<std::string, std::string> files = {
      {"aux.c", "int aux;\n"}, {"COM1", "serial\n"}, {"nul.txt", "kept\n"}, {"Lpt9.log", "printed\n"}, {"CON", "con\n"},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = drive.path("\\" + name);
    ASSERT_TRUE(writeThroughDoor(path, bytes));
    bool directory = true;
    EXPECT_TRUE(Platform::fileAttributes(path.c_str(), directory));
    EXPECT_FALSE(directory);
    EXPECT_EQ(readThroughDoor(path), bytes);
    EXPECT_EQ(readOnDisk(drive.host(name)), bytes);
  }
  ASSERT_TRUE(Platform::createDirectory(drive.path("\\PRN").c_str()));
  ASSERT_TRUE(writeThroughDoor(drive.path("\\PRN\\aux"), "deep\n"));
  EXPECT_EQ(readOnDisk(drive.host("PRN/aux")), "deep\n");
  EXPECT_EQ(entries(drive.path("\\PRN")), (std::map<std::string, bool>{{"aux", false}}));
  std::map<std::string, bool> expected = {{"PRN", true}};
  for (const auto& file : files)
    expected[file.first] = false;
  EXPECT_EQ(entries(drive.root()), expected);

  // A new file of such a name is made only when none is there.
  Platform::File* again = Platform::openFile(drive.path("\\COM1").c_str(), OpenMode::CreateNew);
  EXPECT_EQ(again, nullptr);
  if (again)
    Platform::closeFile(again);
  EXPECT_TRUE(removeThroughDoor(drive.root()));
}

// The whole image is extracted: every file of a device's name is a real file
// with the image's bytes, and the copy engine copies them on as files.
TEST(ReservedDeviceName, ExtractionAndCopyMakeRealFiles) {
  Common::IsoImage image{Common::string(TestSupport::fixturePath("device_names.iso").c_str())};
  ASSERT_TRUE(image.valid()) << image.failure();
  const std::filesystem::path tree = TestSupport::fixturePath("device_names");
  const char* names[] = {"aux.c", "COM1", "nul.txt", "Lpt1.log", "prn.", "CON/aux", "readme.txt"};

  TestSupport::TestDrive drive;
  ASSERT_TRUE(Platform::createDirectory(drive.path("\\img").c_str()));
  ASSERT_EQ(image.extract("/", Common::string(drive.path("\\img").c_str())), Common::Filesystem::Ok);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string expected = readOnDisk(tree / name);
    ASSERT_NE(expected, "(not on disk)");
    EXPECT_EQ(readOnDisk(drive.host("img/" + onDisk(name))), expected);
  }
  std::map<std::string, bool> top = entries(drive.path("\\img"));
  EXPECT_EQ(top.count("CON"), 1u);
  EXPECT_TRUE(top["CON"]);
  EXPECT_EQ(top.size(), 8u) << "seven files and a folder, nothing else";

  ASSERT_EQ(Common::Filesystem::copy(Common::string(drive.path("\\img\\").c_str()),
                                     Common::string(drive.path("\\copy").c_str())),
            Common::Filesystem::Ok);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readOnDisk(drive.host("copy/" + onDisk(name))), readOnDisk(tree / name));
  }
  EXPECT_TRUE(removeThroughDoor(drive.root()));
}
