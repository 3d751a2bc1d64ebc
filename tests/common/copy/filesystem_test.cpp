/*
 * Checks the file system calls of Common::Filesystem on a temporary drive built anew for each
 * test: telling files from directories, listing, editing path text, creating and removing. Files
 * are set up with drive.write() and inspected with std::filesystem through drive.host(), so the
 * calls under test are not used to prove themselves. Those calls take the drive.path() form and
 * report failure as false, zero or an empty list. The last test needs a file that cannot be
 * deleted and is skipped where none can be made.
 */
#include "common/copy/filesystem.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace Common::Filesystem;
using Common::string;
using TestSupport::TestDrive;

namespace {

// A set makes the comparison independent of the order in which the system lists the entries.
std::set<std::string> names(const Common::list<string>& list) {
  std::set<std::string> out;
  for (const string& name : list)
    out.insert(name.c_str());
  return out;
}

} // namespace

TEST(Filesystem, PathTestsTellFilesFromDirectories) {
  TestDrive drive;
  drive.write("/dir/file.bin", std::string(5000, 'x'));
  EXPECT_TRUE(isDirectory(drive.path("\\dir").c_str()));
  EXPECT_TRUE(isDirectory(drive.path("\\dir\\").c_str()));
  // The empty path passes as a directory here, yet removeTree refuses it.
  EXPECT_TRUE(isDirectory(""));
  EXPECT_FALSE(isDirectory(drive.path("\\dir\\file.bin").c_str()));
  EXPECT_FALSE(isDirectory(drive.path("\\missing").c_str()));
  EXPECT_TRUE(isFile(drive.path("\\dir\\file.bin").c_str()));
  EXPECT_FALSE(isFile(drive.path("\\dir").c_str()));
  EXPECT_FALSE(isFile(drive.path("\\missing").c_str()));
  EXPECT_EQ(fileSize(drive.path("\\dir\\file.bin").c_str()), 5000u);
  // Zero is also the size of an empty file, so a caller that must tell the cases apart has to ask
  // isFile as well.
  EXPECT_EQ(fileSize(drive.path("\\missing").c_str()), 0u);
  EXPECT_EQ(fileSize(drive.path("\\dir").c_str()), 0u);
}

TEST(Filesystem, ListingsSeparateDirectoriesFromOtherEntries) {
  TestDrive drive;
  drive.write("/d/one.txt", "1");
  drive.write("/d/.hidden", "h");
  drive.write("/d/sub/inner.txt", "i");
  std::filesystem::create_directories(drive.host("/d/empty"));
  // Doubled backslashes and a missing trailing one are both accepted.
  EXPECT_EQ(names(listDirectories(drive.path("\\\\d").c_str())), (std::set<std::string>{"sub", "empty"}));
  // Names starting with a dot are listed like others, and inner.txt is absent because a listing
  // does not descend.
  EXPECT_EQ(names(listFiles(drive.path("\\d\\").c_str())), (std::set<std::string>{"one.txt", ".hidden"}));
  EXPECT_TRUE(listFiles(drive.path("\\d\\empty").c_str()).empty());
  EXPECT_TRUE(listDirectories(drive.path("\\missing").c_str()).empty());
  // The path of a file gives an empty list, just like a missing or an empty directory, so
  // emptiness alone does not show that the directory exists.
  EXPECT_TRUE(listFiles(drive.path("\\d\\one.txt").c_str()).empty());
}

TEST(Filesystem, PathTextHelpers) {
  string path = "E:\\a";
  ensureTrailingBackslash(path);
  EXPECT_STREQ(path.c_str(), "E:\\a\\");
  ensureTrailingBackslash(path);
  EXPECT_STREQ(path.c_str(), "E:\\a\\");
  string empty;
  ensureTrailingBackslash(empty);
  // An empty path turns into a lone backslash, which names the root.
  EXPECT_STREQ(empty.c_str(), "\\");
  string doubled = "E:\\\\a\\\\\\b";
  collapseDoubledBackslashes(doubled);
  // Three backslashes become two: the first pair shrinks to one and the third is left over. The
  // result can therefore still hold a doubled backslash.
  EXPECT_STREQ(doubled.c_str(), "E:\\a\\\\b"); // one pass, left to right
  EXPECT_STREQ(lastComponent("E:\\a\\b.txt").c_str(), "b.txt");
  EXPECT_STREQ(lastComponent("b.txt").c_str(), "b.txt");
}

TEST(Filesystem, CreateDirectoriesMakesEveryMissingAncestor) {
  TestDrive drive;
  // Forward slashes and a doubled separator are accepted in the path.
  EXPECT_TRUE(createDirectories(drive.path("/a//b").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(drive.host("/a/b")));
  // Existing already is success, and so is the root.
  EXPECT_TRUE(createDirectories(drive.path("\\a\\b\\").c_str()));
  EXPECT_TRUE(createDirectories(drive.path("\\").c_str()));
  EXPECT_TRUE(createDirectories("\\"));

  // A file in the way of a component fails, deeper levels too.
  drive.write("/file", "x");
  // Only an existing directory counts as success; a file of the same name does not.
  EXPECT_FALSE(createDirectories(drive.path("\\file").c_str()));
  EXPECT_FALSE(createDirectories(drive.path("\\file\\below\\deeper").c_str()));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/file/below")));
}

#ifndef _WIN32
TEST(Filesystem, CreateDirectoriesOnAMissingDriveFails) { EXPECT_FALSE(createDirectories("Q:\\x\\y")); }
#endif

TEST(Filesystem, RemoveFileAndDirectory) {
  TestDrive drive;
  drive.write("/d/f.txt", "x");
  EXPECT_FALSE(removeDirectory(drive.path("\\d").c_str())); // not empty
  EXPECT_FALSE(removeFile(drive.path("\\d").c_str()));      // a directory is not a file
  // Deleting the file empties \d, which is what lets removeDirectory succeed further down.
  EXPECT_TRUE(removeFile(drive.path("\\\\d\\\\f.txt").c_str()));
  // The file is already gone, and removing something that is missing counts as a failure.
  EXPECT_FALSE(removeFile(drive.path("\\d\\f.txt").c_str()));
  EXPECT_TRUE(removeDirectory(drive.path("\\d").c_str()));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/d")));
}

TEST(Filesystem, RemoveTreeRemovesAFileOrAWholeTree) {
  TestDrive drive;
  drive.write("/single.txt", "x");
  drive.write("/tree/a.txt", "a");
  drive.write("/tree/sub/b.txt", "b");
  drive.write("/tree/sub/deeper/c.txt", "c");
  std::filesystem::create_directories(drive.host("/tree/empty"));
  drive.write("/keep.txt", "k");

  EXPECT_TRUE(removeTree(drive.path("\\single.txt").c_str()));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/single.txt")));
  EXPECT_TRUE(removeTree(drive.path("\\tree").c_str()));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/tree")));
  EXPECT_TRUE(std::filesystem::exists(drive.host("/keep.txt")));
  // The tree was removed above, so a second call finds nothing and gives false.
  EXPECT_FALSE(removeTree(drive.path("\\tree").c_str()));
  // An empty path would name the root of the current drive.
  EXPECT_FALSE(removeTree(""));
}

namespace {

// Makes a file that cannot be deleted: read-only on Windows; natively an
// immutable file, since the owner of a read-only directory may be the
// superuser, who deletes from it anyway. False when the system refuses.
bool makeUndeletable(const std::filesystem::path& file, bool on) {
#ifdef _WIN32
  // Taking away the owner's write permission sets the read-only attribute on Windows. This
  // overload throws on an error, so reaching the return means that it worked.
  std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                               on ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
  return true;
#else
  int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0)
    return false;
  // The flags are read first and written back with one bit changed, so the file's other attributes
  // survive. Setting the immutable bit needs a privilege and a file system that supports it;
  // otherwise the call fails and the result is false.
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
#endif
}

} // namespace

TEST(Filesystem, RemoveTreeStopsAtAnEntryThatCannotBeRemoved) {
  TestDrive drive;
  drive.write("/tree/gone.txt", "g");
  drive.write("/tree/other/gone.txt", "g");
  auto blocker = drive.write("/tree/held/locked.txt", "l");
  if (!makeUndeletable(blocker, true))
    GTEST_SKIP() << "this file system cannot make a file undeletable";

  bool removed = removeTree(drive.path("\\tree").c_str());
  // Looked up before the protection is lifted, so the answer describes what removeTree left.
  bool blockerStayed = std::filesystem::exists(blocker);
  // Lifted before the checks, since the temporary tree cannot be deleted while the file is
  // protected.
  makeUndeletable(blocker, false);

  EXPECT_FALSE(removed);
  EXPECT_TRUE(blockerStayed);
  // Only the way down to the locked file remains. The other entries must be gone although the call
  // as a whole gives false.
  EXPECT_TRUE(std::filesystem::is_directory(drive.host("/tree/held")));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/tree/gone.txt")));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/tree/other")));
}
