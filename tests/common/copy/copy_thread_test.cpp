/*
 * Runs copy requests on a temporary drive and checks the files, the result code and the progress
 * counters they leave. Requests go either through copy(), which gives just the result, or through
 * a CopyThread that is built, run and then asked for its status. The code under test gets
 * drive.path() names with backslashes, while the checks look at the same files through
 * drive.host(). One test reads the status from a second thread during the run, and the last one,
 * not built on Windows, copies in a child process with a file size limit.
 */
#include "common/copy/copy_thread.h"
#include "tests/support/test_drive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Common::Filesystem;
using TestSupport::compareTrees;
using TestSupport::readWholeFile;
using TestSupport::TestDrive;

namespace {

// The same size and seed give the same bytes on each run. Content that varies from block to block
// lets a comparison notice a block that was skipped, repeated or written at the wrong offset.
std::string pseudoRandomBytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus. The top byte is
    // used because the low bits of such a generator repeat after a short period.
    state = state * 1664525u + 1013904223u;
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A small tree with the sizes that matter to the block loop: empty, one
// byte below, at and above the 1 MiB block.
void writeSourceTree(const TestDrive& drive, const std::string& at) {
  drive.write(at + "/empty.txt", "");
  drive.write(at + "/small.txt", "hello");
  drive.write(at + "/below.bin", pseudoRandomBytes((1 << 20) - 1, 1));
  drive.write(at + "/exact.bin", pseudoRandomBytes(1 << 20, 2));
  drive.write(at + "/above.bin", pseudoRandomBytes((3 << 20) + 17, 3));
  drive.write(at + "/sub/inner.txt", "inner");
  drive.write(at + "/sub/deeper/leaf.bin", pseudoRandomBytes(4096, 4));
  // With no file inside, this directory reaches the destination only if directories are created
  // for their own sake.
  std::filesystem::create_directories(drive.host(at + "/emptydir"));
}

// Has to follow writeSourceTree: the two 5s are "hello" and "inner", and the empty file adds
// nothing. The sum is 5247002 bytes.
constexpr uint64_t sourceTreeBytes = 5 + ((1 << 20) - 1) + (1 << 20) + ((3 << 20) + 17) + 5 + 4096;

} // namespace

TEST(CopyThread, DirectoryIntoExistingDirectoryCopiesItsContents) {
  TestDrive drive;
  writeSourceTree(drive, "/src");
  std::filesystem::create_directories(drive.host("/dst"));

  CopyThread job(drive.path("\\src").c_str(), drive.path("\\dst").c_str());
  // A job counts as running from its construction, so a poller that looks before run() has begun
  // does not take it for finished.
  EXPECT_TRUE(job.running());
  EXPECT_EQ(job.run(), Ok);
  EXPECT_FALSE(job.running());
  // An empty text from compareTrees means no difference. The contents land directly in \dst, with
  // no src level between.
  EXPECT_EQ(compareTrees(drive.host("/src"), drive.host("/dst")), "");

  CopyStatus status = job.status();
  EXPECT_EQ(status.result, Ok);
  // Only files are counted: four at the top, one in sub, one in deeper and the empty one.
  // Directories add nothing.
  EXPECT_EQ(status.totalFiles, 7u);
  EXPECT_EQ(status.filesDone, 7u);
  EXPECT_EQ(status.totalBytes, sourceTreeBytes);
  EXPECT_EQ(status.bytesDone, sourceTreeBytes);
  // Subdirectories come before the files of a directory: the last file
  // copied is one of the top level's.
  EXPECT_TRUE(std::filesystem::exists(drive.host("/src/" + std::string(status.currentFile.c_str()))));
}

TEST(CopyThread, DirectoryToANewPathCreatesItWithItsAncestors) {
  TestDrive drive;
  writeSourceTree(drive, "/src");
  // The trailing backslash on the source changes nothing, and both missing levels above dst are
  // created on the way.
  EXPECT_EQ(copy(drive.path("\\src\\").c_str(), drive.path("\\new\\deep\\dst").c_str()), Ok);
  EXPECT_EQ(compareTrees(drive.host("/src"), drive.host("/new/deep/dst")), "");
}

TEST(CopyThread, SingleFileRequests) {
  TestDrive drive;
  const std::string bytes = pseudoRandomBytes(70000, 5);
  drive.write("/f.bin", bytes);
  std::filesystem::create_directories(drive.host("/dir"));
  drive.write("/old.bin", std::string(200000, 'o'));

  // Into a directory, under its own name.
  EXPECT_EQ(copy(drive.path("\\f.bin").c_str(), drive.path("\\dir").c_str()), Ok);
  EXPECT_EQ(readWholeFile(drive.host("/dir/f.bin")), bytes);
  // Onto an existing, longer file: replaced, not appended or left long.
  EXPECT_EQ(copy(drive.path("\\f.bin").c_str(), drive.path("\\old.bin").c_str()), Ok);
  EXPECT_EQ(readWholeFile(drive.host("/old.bin")), bytes);
  // To a new name in an existing directory.
  EXPECT_EQ(copy(drive.path("\\\\f.bin").c_str(), drive.path("\\dir\\\\renamed.bin").c_str()), Ok);
  EXPECT_EQ(readWholeFile(drive.host("/dir/renamed.bin")), bytes);
  // Into a directory that does not exist: the file cannot be created.
  EXPECT_EQ(copy(drive.path("\\f.bin").c_str(), drive.path("\\nodir\\f.bin").c_str()), DestinationOpenFailed);
  // A single file does not get its missing parent directory created, unlike the copy of a whole
  // directory.
  EXPECT_FALSE(std::filesystem::exists(drive.host("/nodir")));

  CopyThread job(drive.path("\\f.bin").c_str(), drive.path("\\dir\\again.bin").c_str());
  job.run();
  CopyStatus status = job.status();
  EXPECT_EQ(status.totalFiles, 1u);
  EXPECT_EQ(status.filesDone, 1u);
  EXPECT_EQ(status.totalBytes, bytes.size());
  EXPECT_EQ(status.bytesDone, bytes.size());
  // The status shows the name the file gets at the destination, not the f.bin it is read from.
  EXPECT_STREQ(status.currentFile.c_str(), "again.bin");
}

TEST(CopyThread, RequestsThatAreRefused) {
  TestDrive drive;
  drive.write("/src/a.cfg", "a");
  drive.write("/file.txt", "f");
  std::filesystem::create_directories(drive.host("/dst"));
  struct Case {
    std::string source, destination;
    CopyResult expected;
  } cases[] = {
      {"\\src", "\\file.txt", DestinationIsFile},           {"\\missing", "\\dst", SourceMissing},
      {"\\missing.txt", "\\dst\\x.txt", SourceMissing},     {"\\src\\*.cfg", "\\dst\\*.cfg", WildcardInDestination},
      {"\\src", "\\newdir\\*", WildcardInDestination},      {"\\src\\*.cfg", "\\file.txt", WildcardNeedsDirectory},
      {"\\src\\*.cfg", "\\notyet", WildcardNeedsDirectory},
  };
  // The cases share one drive, so anything a refused request left behind would still be there for
  // the checks after the loop. A wildcard source needs a destination directory that exists
  // already: \notyet is refused, although a plain directory copy would create it.
  for (const auto& c : cases) {
    EXPECT_EQ(copy(drive.path(c.source).c_str(), drive.path(c.destination).c_str()), c.expected)
        << c.source << " -> " << c.destination;
  }
  // Nothing was created or changed by any of them.
  EXPECT_FALSE(std::filesystem::exists(drive.host("/newdir")));
  EXPECT_FALSE(std::filesystem::exists(drive.host("/notyet")));
  EXPECT_TRUE(std::filesystem::is_empty(drive.host("/dst")));
  EXPECT_EQ(readWholeFile(drive.host("/file.txt")), "f");
}

TEST(CopyThread, WildcardSelectsTopLevelEntriesAndCopiesMatchingDirectoriesWhole) {
  TestDrive drive;
  drive.write("/src/a.cfg", "a");
  drive.write("/src/x.cfg.cfg", "xx");
  drive.write("/src/b.txt", "b");
  drive.write("/src/menu.cfg/inside.txt", "whole");
  drive.write("/src/menu.cfg/deeper/other.bin", "deep");
  // The name matches, but its parent "plain" does not, and the pattern is applied only to the
  // entries directly in \src.
  drive.write("/src/plain/c.cfg", "not top level");
  std::filesystem::create_directories(drive.host("/dst"));

  CopyThread job(drive.path("\\src\\*.cfg").c_str(), drive.path("\\dst").c_str());
  EXPECT_EQ(job.run(), Ok);

  TestSupport::TempDir expected;
  expected.write("a.cfg", "a");
  expected.write("x.cfg.cfg", "xx");
  expected.write("menu.cfg/inside.txt", "whole");
  expected.write("menu.cfg/deeper/other.bin", "deep");
  EXPECT_EQ(compareTrees(expected.path(), drive.host("/dst")), "");
  EXPECT_EQ(job.status().totalFiles, 4u);
  // Sizes are 1 + 2 + 5 + 4: the two matching files and the two inside menu.cfg, which are copied
  // although their own names do not match.
  EXPECT_EQ(job.status().totalBytes, 12u);
}

TEST(CopyThread, FirstFailureEndsTheRequestAndKeepsWhatWasCopied) {
  TestDrive drive;
  drive.write("/src/a/one.txt", "1");
  drive.write("/src/b/two.txt", "2");
  drive.write("/src/top.txt", "t");
  // A file where the copy needs one of the directories.
  drive.write("/dst/b", "in the way");
  // Both subdirectories are blocked, so the first one visited fails whichever order the directory
  // listing gives.
  drive.write("/dst/a", "in the way");

  EXPECT_EQ(copy(drive.path("\\src").c_str(), drive.path("\\dst").c_str()), DirectoryCreateFailed);
  // The top-level file comes after the directories and is never reached.
  EXPECT_FALSE(std::filesystem::exists(drive.host("/dst/top.txt")));
}

TEST(CopyThread, StatusCanBeReadWhileTheJobRuns) {
  TestDrive drive;
  for (int i = 0; i < 40; ++i)
    drive.write("/src/f" + std::to_string(i) + ".bin", pseudoRandomBytes(300000, i));
  std::filesystem::create_directories(drive.host("/dst"));

  CopyThread job(drive.path("\\src").c_str(), drive.path("\\dst").c_str());
  std::atomic<bool> done{false};
  // The watcher only sets flags, and the test thread checks them after the join.
  std::atomic<bool> wentBackwards{false};
  std::atomic<bool> overran{false};
  std::thread watcher([&] {
    uint64_t lastBytes = 0, lastFiles = 0;
    while (!done) {
      CopyStatus status = job.status();
      // Both counters may stand still between two readings but must not fall.
      if (status.bytesDone < lastBytes || status.filesDone < lastFiles)
        wentBackwards = true;
      lastFiles = status.filesDone;
      // The totals are compared only once a file is finished; before that the test expects nothing
      // of them.
      if (status.filesDone > 0 && (status.bytesDone > status.totalBytes || status.filesDone > status.totalFiles))
        overran = true;
      lastBytes = status.bytesDone;
    }
  });
  unsigned char result = job.run();
  // Set after run() has returned, to end the watcher's loop. The join must follow before the
  // locals it holds by reference go away, and destroying a thread that is still joinable would end
  // the program.
  done = true;
  watcher.join();
  EXPECT_EQ(result, Ok);
  EXPECT_FALSE(wentBackwards);
  EXPECT_FALSE(overran);
  EXPECT_EQ(job.status().bytesDone, 40u * 300000u);
}

#ifndef _WIN32

namespace {

// Runs a request in a child process whose files may not grow beyond
// `limit` bytes, as on a nearly full key, and gives the request's result.
int resultUnderFileSizeLimit(const std::string& source, const std::string& destination, rlim_t limit) {
  pid_t child = fork();
  // The limit applies to a whole process and an ordinary process cannot raise its hard limit
  // again, so it is set in a child and the test itself keeps its own.
  if (child == 0) {
    // Without this the first write past the limit would kill the child.
    signal(SIGXFSZ, SIG_IGN);
    rlimit fileSize{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
      _exit(100);
    // _exit skips the exit handlers and buffered output inherited from the parent. The exit status
    // carries eight bits, so the result must fit in them, and 100 stands for a limit that could
    // not be set.
    _exit(copy(source.c_str(), destination.c_str()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(CopyThread, AFileThatCannotBeWrittenWholeFailsTheRequest) {
  TestDrive drive;
  drive.write("/src/big.bin", pseudoRandomBytes(3 << 20, 7));
  drive.write("/src/sub/small.txt", "fits");
  drive.write("/single.bin", pseudoRandomBytes(200000, 8));
  std::filesystem::create_directories(drive.host("/dst"));

  // The file is 3 MiB and the limit 1 MiB, so writing starts well and fails later. A failed write
  // is reported with the same code as a failed open.
  EXPECT_EQ(resultUnderFileSizeLimit(drive.path("\\src").c_str(), drive.path("\\dst").c_str(), 1 << 20),
            DestinationOpenFailed);
  // Subdirectories are copied first, so this file is already complete when big.bin fails.
  EXPECT_EQ(readWholeFile(drive.host("/dst/sub/small.txt")), "fits");
  // The unfinished file stays in place: file_size throws if there is none.
  EXPECT_LE(std::filesystem::file_size(drive.host("/dst/big.bin")), 1u << 20);

  // A limit inside the first block, for a file smaller than one block.
  EXPECT_EQ(resultUnderFileSizeLimit(drive.path("\\single.bin").c_str(), drive.path("\\dst").c_str(), 100000),
            DestinationOpenFailed);
  // And the same request without the limit is whole.
  EXPECT_EQ(resultUnderFileSizeLimit(drive.path("\\single.bin").c_str(), drive.path("\\dst").c_str(), RLIM_INFINITY),
            Ok);
  // The full size shows that nothing of the limited attempt before it survives in the result.
  EXPECT_EQ(std::filesystem::file_size(drive.host("/dst/single.bin")), 200000u);
}

#endif
