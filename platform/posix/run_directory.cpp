#include "platform/posix/run_directory.h"

#include "platform/posix/mounts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef __linux__
#error "run_directory: the key's mounts are Linux mounts"
#endif

namespace Platform {

namespace fs = std::filesystem;

namespace {

const char namePrefix[] = "tarnwick-";
const char markerName[] = "owner";
// The marker's first line; the process number follows on the second, for a
// person looking. Liveness is the lock, which survives no process and never
// passes to a process that reuses the number.
const char markerLine[] = "tarnwick run directory\n";

std::vector<std::string> bases() {
  std::vector<std::string> found;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    found.push_back(runtime);
  found.push_back("/run");
  if (const char* temporary = std::getenv("TMPDIR"); temporary && *temporary)
    found.push_back(temporary);
  found.push_back("/tmp");
  return found;
}

// The marker is written and locked under another name and then renamed into
// place, so that no one ever sees our marker unlocked while we live.
int placeMarker(const std::string& directory) {
  std::string building = directory + "/" + markerName + ".new";
  int descriptor = open(building.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0)
    return -1;
  std::string text = std::string(markerLine) + "pid " + std::to_string(getpid()) + "\n";
  // A few bytes to a regular file are written whole or not at all.
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
      write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      rename(building.c_str(), (directory + "/" + markerName).c_str()) != 0) {
    close(descriptor);
    unlink(building.c_str());
    return -1;
  }
  return descriptor;
}

// Our marker, opened: a plain file of this user that begins with our line.
int openMarker(const std::string& directory) {
  std::string path = directory + "/" + markerName;
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0)
    return -1;
  struct stat info;
  char start[sizeof markerLine - 1];
  ssize_t got = -1;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
    got = pread(descriptor, start, sizeof start, 0);
  if (got != static_cast<ssize_t>(sizeof start) || std::string(start, sizeof start) != markerLine) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// Our mounts in the directory go, the last made first; then every empty
// mount point, the drive table, the marker and the directory. A mount that
// stays keeps its directory, and the marker with it, for a later run.
void clearRunDirectory(const std::string& directory) {
  std::string mounts = directory + "/mnt/";
  std::vector<Mount> all = readMounts();
  for (auto mount = all.rbegin(); mount != all.rend(); ++mount)
    if (mount->mountPoint.rfind(mounts, 0) == 0)
      unmountPoint(mount->mountPoint);
  std::error_code error;
  // Only empty mount points go: one still mounted is never removed with
  // what it holds.
  for (const auto& point : fs::directory_iterator(mounts, error))
    fs::remove(point.path(), error);
  fs::remove(mounts, error);
  if (fs::exists(mounts, error))
    return;
  fs::remove_all(directory + "/drives", error);
  fs::remove(directory + "/" + markerName, error);
  fs::remove(directory, error);
}

bool isOurDirectoryName(const std::string& name) {
  return name.size() > sizeof namePrefix - 1 && name.compare(0, sizeof namePrefix - 1, namePrefix) == 0;
}

} // namespace

void removeDeadRunDirectories(const std::string& base) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(base, error)) {
    std::error_code kind;
    if (!isOurDirectoryName(entry.path().filename()) || entry.is_symlink(kind) || !entry.is_directory(kind))
      continue;
    std::string directory = entry.path();
    int marker = openMarker(directory);
    if (marker < 0)
      continue;
    // A lock we cannot take is held by the live run that owns the
    // directory; taking it keeps a second cleaner out while we work.
    if (flock(marker, LOCK_EX | LOCK_NB) == 0)
      clearRunDirectory(directory);
    close(marker);
  }
}

RunDirectory makeRunDirectory() {
  for (const std::string& base : bases())
    removeDeadRunDirectories(base);
  RunDirectory run;
  for (const std::string& base : bases()) {
    std::string pattern = base + "/" + namePrefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
      continue;
    run.markerLock = placeMarker(pattern);
    if (run.markerLock >= 0) {
      run.path = pattern;
      return run;
    }
    rmdir(pattern.c_str());
  }
  return run;
}

void removeRunDirectory(RunDirectory& run) {
  if (run.path.empty())
    return;
  // The lock is held until the directory is gone, so no cleaner of another
  // run takes it for a dead one's meanwhile.
  clearRunDirectory(run.path);
  close(run.markerLock);
  run.path.clear();
  run.markerLock = -1;
}

} // namespace Platform
