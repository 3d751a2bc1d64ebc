// The file calls of the platform door, on real files in a fresh directory, in
// every build: how each says failure, and what each does at the edges.
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/stdio_file.h"
#include "platform/system_error.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#ifndef _WIN32
#include "platform/posix/range_copy_refusals.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Platform::OpenMode;

// Opens, or fails the test.
struct OpenFile {
  OpenFile(const std::string& path, OpenMode mode) : file(Platform::openFile(path.c_str(), mode)) {}
  ~OpenFile() {
    if (file)
      Platform::closeFile(file);
  }
  Platform::File* file;
};

bool writeAll(const std::string& path, OpenMode mode, const std::string& bytes) {
  Platform::File* file = Platform::openFile(path.c_str(), mode);
  if (!file)
    return false;
  bool written = Platform::writeFile(file, bytes.data(), bytes.size());
  return Platform::closeFile(file) && written;
}

} // namespace

TEST(PlatformFile, OpenModesCreateEmptyOrKeep) {
  TestSupport::TempDir dir;
  const std::string path = (dir.path() / "f.bin").string();

  Platform::setLastSystemError(0);
  EXPECT_EQ(Platform::openFile(path.c_str(), OpenMode::Read), nullptr);
  EXPECT_NE(Platform::lastSystemError(), 0) << "a failed open keeps the system's reason";

  ASSERT_TRUE(writeAll(path, OpenMode::Append, "ab")); // made when missing
  ASSERT_TRUE(writeAll(path, OpenMode::Append, "cd")); // kept, written after its end
  EXPECT_EQ(TestSupport::readWholeFile(path), "abcd");
  ASSERT_TRUE(writeAll(path, OpenMode::Truncate, "x")); // emptied first
  EXPECT_EQ(TestSupport::readWholeFile(path), "x");

  OpenFile reader(path, OpenMode::Read);
  ASSERT_NE(reader.file, nullptr);
  char buffer[8];
  EXPECT_EQ(Platform::readFile(reader.file, buffer, sizeof buffer), 1);
  EXPECT_EQ(Platform::readFile(reader.file, buffer, sizeof buffer), 0) << "0 only at the end";
}

TEST(PlatformFile, AppendingToAnExistingFileNeverMakesOne) {
  TestSupport::TempDir dir;
  const std::string path = (dir.path() / "menu.cfg").string();
  Platform::setLastSystemError(0);
  EXPECT_FALSE(writeAll(path, OpenMode::AppendExisting, "entry"));
  EXPECT_NE(Platform::lastSystemError(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  dir.write("menu.cfg", "head\n");
  ASSERT_TRUE(writeAll(path, OpenMode::AppendExisting, "entry\n"));
  ASSERT_TRUE(writeAll(path, OpenMode::AppendExisting, "more\n"));
  EXPECT_EQ(TestSupport::readWholeFile(path), "head\nentry\nmore\n");
}

TEST(PlatformFile, CopyReplacesTheDestinationWhole) {
  TestSupport::TempDir dir;
  std::string bytes(3u << 20, 'c');
  bytes[12345] = 'x';
  const std::string source = dir.write("source", bytes).string();
  const std::string target = dir.write("target", std::string(4u << 20, 'o')).string();
  ASSERT_TRUE(Platform::copyFile(source.c_str(), target.c_str()));
  EXPECT_EQ(TestSupport::readWholeFile(target), bytes);
  const std::string empty = dir.write("empty", "").string();
  ASSERT_TRUE(Platform::copyFile(empty.c_str(), target.c_str()));
  EXPECT_EQ(TestSupport::readWholeFile(target), "");

  struct Case {
    const char* what;
    std::string from, to;
  } failures[] = {
      {"no source", (dir.path() / "missing").string(), target},
      {"a directory as source", dir.str(), (dir.path() / "copy").string()},
      {"no folder for the copy", source, (dir.path() / "no" / "copy").string()},
  };
  for (const Case& c : failures) {
    Platform::setLastSystemError(0);
    EXPECT_FALSE(Platform::copyFile(c.from.c_str(), c.to.c_str())) << c.what;
    EXPECT_NE(Platform::lastSystemError(), 0) << c.what;
  }
  EXPECT_EQ(TestSupport::readWholeFile(target), "");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "copy"));
}

TEST(PlatformFile, NormalAttributesLetAFileBeWrittenAgain) {
  TestSupport::TempDir dir;
  const auto path = dir.write("locked", "a");
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  Platform::setNormalAttributes(path.string().c_str());
  // Asked of the file's marks, not by writing: an administrator writes anyway.
  EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_TRUE(writeAll(path.string(), OpenMode::Append, "b"));
  EXPECT_EQ(TestSupport::readWholeFile(path), "ab");
}

TEST(PlatformFile, ADirectoryNeverOpensAsAFile) {
  TestSupport::TempDir dir;
  dir.write("inside/kept.txt", "kept");
  const std::string path = (dir.path() / "inside").string();
  for (OpenMode mode :
       {OpenMode::Read, OpenMode::Truncate, OpenMode::Append, OpenMode::AppendExisting, OpenMode::CreateNew}) {
    Platform::setLastSystemError(0);
    Platform::File* file = Platform::openFile(path.c_str(), mode);
    EXPECT_EQ(file, nullptr) << static_cast<int>(mode);
    if (file)
      Platform::closeFile(file);
    EXPECT_NE(Platform::lastSystemError(), 0) << static_cast<int>(mode);
  }
  EXPECT_EQ(TestSupport::readWholeFile(dir.path() / "inside" / "kept.txt"), "kept");
  EXPECT_FALSE(Platform::deleteFile(path.c_str()));
}

// A name that anything has already is never opened for a new file: not a
// file, and not a link someone planted, wherever it points.
TEST(PlatformFile, CreateNewOnlyMakesWhatIsNotThere) {
  TestSupport::TempDir dir;
  const std::string fresh = (dir.path() / "fresh.xml").string();
  ASSERT_TRUE(writeAll(fresh, OpenMode::CreateNew, "new"));
  EXPECT_EQ(TestSupport::readWholeFile(fresh), "new");

  std::vector<std::string> taken = {fresh};
#ifndef _WIN32
  const auto victim = dir.write("victim", "precious");
  std::filesystem::create_symlink(victim, dir.path() / "link.xml");
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.xml");
  taken.push_back((dir.path() / "link.xml").string());
  taken.push_back((dir.path() / "dangling.xml").string());
#endif
  for (const std::string& path : taken) {
    Platform::setLastSystemError(0);
    Platform::File* file = Platform::openFile(path.c_str(), OpenMode::CreateNew);
    EXPECT_EQ(file, nullptr) << path;
    if (file)
      Platform::closeFile(file);
    EXPECT_NE(Platform::lastSystemError(), 0) << path;
  }
  EXPECT_EQ(TestSupport::readWholeFile(fresh), "new");
#ifndef _WIN32
  EXPECT_EQ(TestSupport::readWholeFile(victim), "precious");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
#endif
}

TEST(PlatformFile, LengthIsTheSizeAndNeverZeroForFailure) {
  TestSupport::TempDir dir;
  for (size_t size : {size_t(0), size_t(5), size_t(3u << 20)}) {
    const auto path = dir.write("f" + std::to_string(size), std::string(size, 'z'));
    OpenFile file(path.string(), OpenMode::Read);
    ASSERT_NE(file.file, nullptr);
    EXPECT_EQ(Platform::fileLength(file.file), static_cast<int64_t>(size));
  }
#ifndef _WIN32
  // A character device has no length to tell: -1 with a reason, not 0.
  OpenFile device("/dev/null", OpenMode::Read);
  ASSERT_NE(device.file, nullptr);
  Platform::setLastSystemError(0);
  EXPECT_EQ(Platform::fileLength(device.file), -1);
  EXPECT_NE(Platform::lastSystemError(), 0);
#endif
}

TEST(PlatformFile, RangeCopySaysWhichSideFailed) {
  TestSupport::TempDir dir;
  const auto source = dir.write("source", "0123456789");
  const std::string target = (dir.path() / "target").string();
  OpenFile from(source.string(), OpenMode::Read);
  ASSERT_NE(from.file, nullptr);

  {
    OpenFile to(target, OpenMode::Truncate);
    ASSERT_TRUE(Platform::writeFile(to.file, "<", 1));
    EXPECT_EQ(Platform::copyRange(from.file, 3, 4, to.file), Platform::RangeCopy::Done);
    ASSERT_TRUE(Platform::writeFile(to.file, ">", 1));
  }
  EXPECT_EQ(TestSupport::readWholeFile(target), "<3456>");

  // A source that ends before the range does.
  {
    OpenFile to(target, OpenMode::Truncate);
    EXPECT_EQ(Platform::copyRange(from.file, 8, 5, to.file), Platform::RangeCopy::ReadFailed);
  }
  // A destination that takes no bytes.
  {
    OpenFile readOnly(target, OpenMode::Read);
    ASSERT_NE(readOnly.file, nullptr);
    EXPECT_EQ(Platform::copyRange(from.file, 0, 4, readOnly.file), Platform::RangeCopy::WriteFailed);
  }
#ifndef _WIN32
  // A device that is always full.
  OpenFile full("/dev/full", OpenMode::Truncate);
  ASSERT_NE(full.file, nullptr);
  EXPECT_EQ(Platform::copyRange(from.file, 0, 4, full.file), Platform::RangeCopy::WriteFailed);
#endif
}

#ifndef _WIN32
// A refusal is remembered for its pair of file systems only, and only when
// it says the two cannot copy at all.
TEST(PlatformRangeCopyRefusals, RememberedPerPairOfFileSystems) {
  Platform::RangeCopyRefusals& refusals = Platform::rangeCopyRefusals();
  refusals.clear();
  refusals.remember(1, 2);
  EXPECT_TRUE(refusals.refused(1, 2));
  EXPECT_FALSE(refusals.refused(2, 1));
  EXPECT_FALSE(refusals.refused(1, 3));
  refusals.clear();
  EXPECT_FALSE(refusals.refused(1, 2));
  for (int error : {EXDEV, EOPNOTSUPP, ENOSYS})
    EXPECT_TRUE(Platform::RangeCopyRefusals::meansUnsupported(error)) << error;
  for (int error : {EIO, ENOSPC, EBADF, EINTR})
    EXPECT_FALSE(Platform::RangeCopyRefusals::meansUnsupported(error)) << error;
}

#ifdef __linux__
// From a memory file system to the test's directory the kernel copies no
// range: the first copy learns that, and each copy still arrives whole.
TEST(PlatformRangeCopyRefusals, ACopyBetweenFileSystemsThatRefuseLearnsItOnce) {
  TestSupport::TempDir dir;
  struct stat memory, disk;
  if (stat("/dev/shm", &memory) != 0 || stat(dir.str().c_str(), &disk) != 0 || memory.st_dev == disk.st_dev)
    GTEST_SKIP() << "no memory file system apart from the test's directory";
  const std::string source = "/dev/shm/tarnwick-range-copy-" + std::to_string(getpid());
  ASSERT_TRUE(writeAll(source, OpenMode::Truncate, "0123456789"));
  Platform::RangeCopyRefusals& refusals = Platform::rangeCopyRefusals();
  refusals.clear();
  for (const char* name : {"first", "second"}) {
    const std::string target = (dir.path() / name).string();
    {
      OpenFile from(source, OpenMode::Read);
      OpenFile to(target, OpenMode::Truncate);
      ASSERT_NE(from.file, nullptr);
      ASSERT_NE(to.file, nullptr);
      EXPECT_EQ(Platform::copyRange(from.file, 2, 6, to.file), Platform::RangeCopy::Done) << name;
    }
    EXPECT_EQ(TestSupport::readWholeFile(target), "234567") << name;
    EXPECT_TRUE(refusals.refused(memory.st_dev, disk.st_dev)) << name;
  }
  unlink(source.c_str());
  refusals.clear();
}
#endif
#endif

TEST(PlatformMappedFile, ViewsStopAtTheEnd) {
  TestSupport::TempDir dir;
  const uint64_t megabyte = 1 << 20;
  std::string bytes(megabyte + 100, 'a');
  bytes[megabyte] = 'b';
  const auto path = dir.write("image", bytes);

  Platform::MappedFile file;
  ASSERT_TRUE(file.open(path.string().c_str()));
  EXPECT_EQ(file.size(), megabyte + 100);

  const unsigned char* whole = file.mapView(0, file.size());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole[megabyte], 'b');
  file.unmapView(whole, file.size());
  const unsigned char* tail = file.mapView(megabyte, 100);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail[0], 'b');
  file.unmapView(tail, 100);

  // Past the end: refused, not a view that faults when read.
  EXPECT_EQ(file.mapView(0, file.size() + 1), nullptr);
  EXPECT_EQ(file.mapView(megabyte, 101), nullptr);
  EXPECT_EQ(file.mapView(2 * megabyte, 1), nullptr);
  EXPECT_EQ(file.mapView(megabyte, UINT64_MAX), nullptr) << "an overflowing end";

  Platform::MappedFile directory;
  EXPECT_FALSE(directory.open(dir.str().c_str()));
  EXPECT_FALSE(directory.isOpen());
}

TEST(PlatformMappedFile, ReadsGiveWhatTheFileHolds) {
  TestSupport::TempDir dir;
  const auto path = dir.write("image", std::string(5000, 'a') + "end");
  Platform::MappedFile file;
  ASSERT_TRUE(file.open(path.string().c_str()));
  char buffer[16] = {};
  EXPECT_EQ(file.read(4998, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "aaend");
  EXPECT_EQ(file.read(5003, buffer, sizeof buffer), 0) << "nothing at the end";
  EXPECT_EQ(file.read(1 << 20, buffer, sizeof buffer), 0) << "nothing past it";
  Platform::MappedFile closed;
  EXPECT_EQ(closed.read(0, buffer, sizeof buffer), -1);
}

TEST(PlatformFile, FreeSpaceIsAskedAtTheNearestExistingFolder) {
  TestSupport::TestDrive drive;
  drive.write("\\file.txt", "x");
  uint64_t root = 0, missing = 0, file = 0;
  ASSERT_TRUE(Platform::freeSpaceAt(drive.path("\\").c_str(), root));
  EXPECT_GT(root, 0u);
  // A destination about to be made, and a file to be appended to, are on
  // the drive's volume: the figures differ only by what was written between.
  ASSERT_TRUE(Platform::freeSpaceAt(drive.path("\\missing\\deeper").c_str(), missing));
  ASSERT_TRUE(Platform::freeSpaceAt(drive.path("\\file.txt").c_str(), file));
  const double slack = 1 << 30;
  EXPECT_NEAR(static_cast<double>(missing), static_cast<double>(root), slack);
  EXPECT_NEAR(static_cast<double>(file), static_cast<double>(root), slack);
}

#ifndef _WIN32
namespace {

// What an open on another thread gave, with the error it left (errno belongs
// to the thread that failed).
template <class Result> struct Outcome {
  Result value;
  int error;
};

// Runs `open` on another thread, or fails the test when it has not returned
// within seconds: an open that waits on a FIFO's other end is then released
// by opening that end, so the test ends either way.
template <class Result> Outcome<Result> withoutWaiting(const std::string& fifo, std::function<Result()> open) {
  auto pending = std::async(std::launch::async, [&] {
    errno = 0;
    Result value = open();
    return Outcome<Result>{value, errno};
  });
  if (pending.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "the open waited for the FIFO's other end";
    int otherEnd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    Outcome<Result> outcome = pending.get();
    ::close(otherEnd);
    return outcome;
  }
  return pending.get();
}

} // namespace

// A FIFO named as a file, an image or a stream never makes the open wait for
// its other end; it is refused with the system's error for "not a device
// that can be read as a file" (or, for writing with no reader, the system's
// own refusal).
TEST(PlatformFile, AFifoIsRefusedWithoutWaiting) {
  TestSupport::TempDir dir;
  const std::string fifo = (dir.path() / "definition.xml").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    OpenMode mode;
    int error;
  } cases[] = {
      {OpenMode::Read, ENODEV},          {OpenMode::Truncate, ENXIO},   {OpenMode::Append, ENXIO},
      {OpenMode::AppendExisting, ENXIO}, {OpenMode::CreateNew, EEXIST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto opened = withoutWaiting<Platform::File*>(fifo, [&] { return Platform::openFile(fifo.c_str(), c.mode); });
    EXPECT_EQ(opened.value, nullptr);
    if (opened.value)
      Platform::closeFile(opened.value);
    EXPECT_EQ(opened.error, c.error);
  }

  // With a reader at the other end, writing opens yet is refused all the same.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  errno = 0;
  EXPECT_EQ(Platform::openFile(fifo.c_str(), OpenMode::Truncate), nullptr);
  EXPECT_EQ(errno, ENODEV);
  ::close(reader);

  auto mapped = withoutWaiting<bool>(fifo, [&] {
    Platform::MappedFile image;
    return image.open(fifo.c_str());
  });
  EXPECT_FALSE(mapped.value);
  EXPECT_EQ(mapped.error, ENODEV);

  for (const char* mode : {"rb", "r", "ab"}) {
    SCOPED_TRACE(mode);
    auto stream = withoutWaiting<std::FILE*>(fifo, [&] { return Platform::openStdioFile(fifo.c_str(), mode); });
    EXPECT_EQ(stream.value, nullptr);
    if (stream.value)
      std::fclose(stream.value);
    EXPECT_NE(stream.error, 0);
  }

  // Regular files and devices open as before, and block as before: a read
  // of the device waits for its bytes, not with an error for "try again".
  const auto regular = dir.write("plain.bin", "abc");
  std::FILE* stream = Platform::openStdioFile(regular.string().c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  char buffer[4] = {};
  EXPECT_EQ(std::fread(buffer, 1, 4, stream), 3u);
  std::fclose(stream);
  OpenFile zero("/dev/zero", OpenMode::Read);
  ASSERT_NE(zero.file, nullptr);
  EXPECT_EQ(Platform::readFile(zero.file, buffer, 4), 4);
}
#endif
