#include "platform/posix/run_directory.h"

#include "platform/posix/mounts.h"
#include "platform/posix/removal_within_mount.h"

#include <cerrno>
#include <climits>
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
const char mountsName[] = "mnt";
const char recordsName[] = "mounted";
// A record holds a device node's path, which is far shorter.
constexpr size_t longestRecord = 4096;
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

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0)
      close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return descriptor_; }
  bool open() const { return descriptor_ >= 0; }

private:
  int descriptor_;
};

int openFolder(int parent, const std::string& name) {
  return openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Our marker in an open run directory: a plain file of this user that
// begins with our line.
int openMarker(int folder) {
  int descriptor = openat(folder, markerName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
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

// A folder this user made as a run directory: a real folder that no one
// else may enter or change, where its base is and not on a mount of its
// own. Anything else may hold what is not ours, even under our marker.
bool madeByThisUser(int folder, const Placement& base) {
  struct stat info;
  Placement placement;
  return fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 0777) == 0700 && placementOf(folder, placement) && placement == base;
}

// The path the kernel knows an open folder by, with no link in it: the mount
// table names the mounts below the folder by that path.
std::string pathOf(int folder) {
  std::string link = "/proc/self/fd/" + std::to_string(folder);
  char path[PATH_MAX];
  ssize_t got = readlink(link.c_str(), path, sizeof path);
  if (got <= 0 || got == static_cast<ssize_t>(sizeof path) || path[0] != '/')
    return {};
  return std::string(path, got);
}

// A record is the device node's path on one line, in a file named as the
// mount point in mnt/.
bool writeRecord(int records, const std::string& name, const std::string& node) {
  Descriptor record(openat(records, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  std::string text = node + "\n";
  // A few bytes to a regular file are written whole or not at all.
  return record.open() && write(record.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool readRecord(int records, const std::string& name, const Placement& placement, std::string& node) {
  Descriptor record(openat(records, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (!record.open() || fstat(record.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_dev != placement.device)
    return false;
  char text[longestRecord];
  ssize_t got = pread(record.get(), text, sizeof text, 0);
  if (got < 2 || text[got - 1] != '\n' || text[0] != '/')
    return false;
  node.assign(text, got - 1);
  return node.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

// The mounts the run recorded go where the mount table still shows them as
// made: a FAT mount of the recorded device at the recorded point. Nothing
// is unmounted through an mnt/ that is a link or a mount of another.
void unmountRecordedMounts(int folder, const Placement& placement) {
  Descriptor records(openFolderWithin(folder, recordsName, placement));
  Descriptor mounts(openFolderWithin(folder, mountsName, placement));
  std::string path = pathOf(folder);
  if (!records.open() || !mounts.open() || path.empty())
    return;
  for (const std::string& name : namesInFolder(records.get())) {
    std::string node;
    if (readRecord(records.get(), name, placement, node))
      unmountFatOf(node, path + "/" + mountsName + "/" + name);
  }
}

// The recorded mounts go, then everything in the directory that lies on
// its own mount, then the marker and the directory. Whatever stays (a mount
// the run did not record, or one that would not go) keeps the directory,
// and the marker with it, for a later run.
void clearRunDirectory(int parent, const std::string& name, int folder) {
  Placement placement;
  if (!placementOf(folder, placement))
    return;
  unmountRecordedMounts(folder, placement);
  bool emptied = true;
  for (const std::string& entry : namesInFolder(folder))
    if (entry != markerName)
      emptied = removeWithin(folder, entry, placement) && emptied;
  if (emptied && unlinkat(folder, markerName, 0) == 0)
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool isOurDirectoryName(const std::string& name) {
  return name.size() > sizeof namePrefix - 1 && name.compare(0, sizeof namePrefix - 1, namePrefix) == 0;
}

} // namespace

void removeDeadRunDirectories(const std::string& base) {
  Descriptor runs(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Placement basePlacement;
  if (!runs.open() || !placementOf(runs.get(), basePlacement))
    return;
  for (const std::string& name : namesInFolder(runs.get())) {
    if (!isOurDirectoryName(name))
      continue;
    Descriptor folder(openFolder(runs.get(), name));
    if (!folder.open() || !madeByThisUser(folder.get(), basePlacement))
      continue;
    Descriptor marker(openMarker(folder.get()));
    // A lock we cannot take is held by the live run that owns the
    // directory; taking it keeps a second cleaner out while we work.
    if (marker.open() && flock(marker.get(), LOCK_EX | LOCK_NB) == 0)
      clearRunDirectory(runs.get(), name, folder.get());
  }
}

bool mountFatInRunDirectory(const std::string& node, const std::string& point) {
  fs::path at(point);
  std::string name = at.filename();
  if (name.empty() || name == "." || name == ".." || at.parent_path().filename() != mountsName)
    return false;
  Descriptor folder(open(at.parent_path().parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.open() || (mkdirat(folder.get(), recordsName, 0700) != 0 && errno != EEXIST))
    return false;
  Descriptor records(openFolder(folder.get(), recordsName));
  if (!records.open() || !writeRecord(records.get(), name, node))
    return false;
  if (mountFat(node, point))
    return true;
  unlinkat(records.get(), name.c_str(), 0);
  return false;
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
  fs::path path(run.path);
  Descriptor parent(open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Descriptor folder(parent.open() ? openFolder(parent.get(), path.filename()) : -1);
  if (folder.open())
    clearRunDirectory(parent.get(), path.filename(), folder.get());
  close(run.markerLock);
  run.path.clear();
  run.markerLock = -1;
}

} // namespace Platform
