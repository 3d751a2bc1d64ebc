/*
 * Puts fuzz input on disk for code that reads paths. The first request for the work directory
 * creates it and registers its removal at exit; later requests return the same name. Both writers
 * empty an existing file before filling it, so nothing of a longer earlier input remains. A failed
 * open or write aborts the process, so no target runs on a partial input.
 */
#include "fuzz/support/scratch.h"

#include "platform/never_destroyed.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace FuzzSupport {

namespace {

constexpr off_t SystemAreaBytes = 32 * 1024;
constexpr off_t SmallestImageBytes = 2 * 1024 * 1024 + 2048;

bool isWritableDirectory(const char* path) {
  struct stat info;
  return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, W_OK) == 0;
}

// TARNWICK_FUZZ_WORK when set (fuzz/run.sh sets it, and removes it after a
// run that ended in a finding); else memory, else the temporary folder.
std::string makeWorkDirectory() {
  const char* chosen = std::getenv("TARNWICK_FUZZ_WORK");
  const char* tmp = std::getenv("TMPDIR");
  // Tested in order; a null or empty variable fails its test, so a null pointer never becomes the
  // string.
  std::string base = isWritableDirectory(chosen)       ? chosen
                     : isWritableDirectory("/dev/shm") ? "/dev/shm"
                     : isWritableDirectory(tmp)        ? tmp
                                                       : "/tmp";
  std::string pattern = base + "/tarnwick-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) {
    std::perror("tarnwick fuzz: work directory");
    std::abort();
  }
  return pattern;
}

void removeWorkDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(workDirectory(), ignored);
}

void failOn(bool failed, const char* what) {
  if (failed) {
    std::perror(what);
    std::abort();
  }
}

} // namespace

const std::string& workDirectory() {
  // The removal at exit still needs the name.
  static const Platform::NeverDestroyed<std::string> directory([] {
    std::string made = makeWorkDirectory();
    std::atexit(removeWorkDirectory);
    return made;
  }());
  return directory.get();
}

std::string writeFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = workDirectory() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  failOn(fd < 0, "tarnwick fuzz: open");
  failOn(size > 0 && write(fd, data, size) != static_cast<ssize_t>(size), "tarnwick fuzz: write");
  close(fd);
  return path;
}

std::string writeImage(const uint8_t* data, size_t size) {
  std::string path = workDirectory() + "/image.iso";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  failOn(fd < 0, "tarnwick fuzz: open image");
  failOn(size > 0 && pwrite(fd, data, size, SystemAreaBytes) != static_cast<ssize_t>(size),
         "tarnwick fuzz: write image");
  off_t end = SystemAreaBytes + static_cast<off_t>(size);
  // A 100-byte input ends at 32868, below 2099200, so the file is extended to 2099200; from
  // 2066432 bytes on, the input's own end is the length.
  failOn(ftruncate(fd, end < SmallestImageBytes ? SmallestImageBytes : end) != 0, "tarnwick fuzz: size image");
  close(fd);
  return path;
}

} // namespace FuzzSupport
