#include "platform/posix/run_directory.h"

#include "platform/posix/mounts.h"
#include "platform/posix/removal_within_mount.h"
#include "platform/posix/retry_on_interrupt.h"
#include "platform/posix/temporary_folder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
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
const char driveTableName[] = "drives";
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
  found.push_back(temporaryFolder());
  return found;
}

// The marker is written and locked under another name and then renamed into
// place, so that no one ever sees our marker unlocked while we live.
int placeMarker(const std::string& directory) {
  std::string building = directory + "/" + markerName + ".new";
  int descriptor = retryOnInterrupt(-1, ::open, building.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0)
    return -1;
  std::string text = std::string(markerLine) + "pid " + std::to_string(getpid()) + "\n";
  // A few bytes to a regular file are written whole or not at all.
  if (retryOnInterrupt(-1, ::flock, descriptor, LOCK_EX | LOCK_NB) != 0 ||
      retryOnInterrupt(-1, ::write, descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      retryOnInterrupt(-1, ::rename, building.c_str(), (directory + "/" + markerName).c_str()) != 0) {
    close(descriptor);
    retryOnInterrupt(-1, ::unlink, building.c_str());
    return -1;
  }
  return descriptor;
}

// A descriptor closed when it goes out of scope. A close is never made
// again after a signal: Linux has let the descriptor go either way, and
// another thread may already have been given its number.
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
  void reset(int descriptor) {
    if (descriptor_ >= 0)
      close(descriptor_);
    descriptor_ = descriptor;
  }

private:
  int descriptor_;
};

int openFolder(int parent, const std::string& name) {
  return retryOnInterrupt(-1, ::openat, parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Our marker in an open run directory: a plain file of this user that
// begins with our line.
int openMarker(int folder) {
  int descriptor = retryOnInterrupt(-1, ::openat, folder, markerName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0)
    return -1;
  struct stat info;
  char start[sizeof markerLine - 1];
  ssize_t got = -1;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
    got = retryOnInterrupt(-1, ::pread, descriptor, start, sizeof start, off_t(0));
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
  Descriptor record(retryOnInterrupt(-1, ::openat, records, name.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  std::string text = node + "\n";
  // A few bytes to a regular file are written whole or not at all.
  return record.open() &&
         retryOnInterrupt(-1, ::write, record.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool readRecord(int records, const std::string& name, const Placement& placement, std::string& node) {
  Descriptor record(retryOnInterrupt(-1, ::openat, records, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (!record.open() || fstat(record.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_dev != placement.device)
    return false;
  char text[longestRecord];
  ssize_t got = retryOnInterrupt(-1, ::pread, record.get(), text, sizeof text, off_t(0));
  if (got < 2 || text[got - 1] != '\n' || text[0] != '/')
    return false;
  node.assign(text, got - 1);
  return node.find_first_of(std::string("\n\0", 2)) == std::string::npos;
}

// The mounts the run recorded go where the mount table still shows them as
// made: a FAT mount of the recorded device at the recorded point, the last
// made first. Nothing is unmounted through an mnt/ that is a link or a mount
// of another. A mount `keep` gives its device to stays.
void unmountRecordedMounts(int folder, const Placement& placement, const std::map<std::string, DeviceNumber>& keep) {
  Descriptor records(openFolderWithin(folder, recordsName, placement));
  Descriptor mounts(openFolderWithin(folder, mountsName, placement));
  std::string path = pathOf(folder);
  if (!records.open() || !mounts.open() || path.empty())
    return;
  const std::string within = path + "/" + mountsName + "/";
  std::vector<Mount> table = readMounts();
  std::set<std::string> seen;
  for (auto mount = table.rbegin(); mount != table.rend(); ++mount) {
    if (mount->mountPoint.rfind(within, 0) != 0)
      continue;
    std::string name = mount->mountPoint.substr(within.size());
    // Each point once: unmountFatOf takes down the mounts stacked there.
    if (name.empty() || name.find('/') != std::string::npos || !seen.insert(name).second)
      continue;
    if (auto wanted = keep.find(name); wanted != keep.end()) {
      bool stillOurs = false;
      for (const Mount& of : mountsOf(wanted->second))
        stillOurs = stillOurs || of.mountPoint == mount->mountPoint;
      if (stillOurs)
        continue;
    }
    std::string node;
    if (readRecord(records.get(), name, placement, node) && unmountFatOf(node, mount->mountPoint) &&
        retryOnInterrupt(-1, ::unlinkat, mounts.get(), name.c_str(), AT_REMOVEDIR) == 0)
      retryOnInterrupt(-1, ::unlinkat, records.get(), name.c_str(), 0);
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
  unmountRecordedMounts(folder, placement, {});
  bool emptied = true;
  for (const std::string& entry : namesInFolder(folder))
    if (entry != markerName)
      emptied = removeWithin(folder, entry, placement) && emptied;
  if (emptied && retryOnInterrupt(-1, ::unlinkat, folder, markerName, 0) == 0)
    retryOnInterrupt(-1, ::unlinkat, parent, name.c_str(), AT_REMOVEDIR);
}

bool isOurDirectoryName(const std::string& name) {
  return name.size() > sizeof namePrefix - 1 && name.compare(0, sizeof namePrefix - 1, namePrefix) == 0;
}

// A run directory's mount point (RUN/mnt/NAME) taken apart: the run
// directory, opened without following a link, and NAME. False for any
// other path.
bool openMountPointsRun(const std::string& point, Descriptor& run, std::string& name) {
  fs::path at(point);
  name = at.filename();
  if (name.empty() || name == "." || name == ".." || at.parent_path().filename() != mountsName)
    return false;
  run.reset(retryOnInterrupt(-1, ::open, at.parent_path().parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return run.open();
}

// A folder of the run directory, made when missing.
int madeFolder(int run, const char* name) {
  if (retryOnInterrupt(-1, ::mkdirat, run, name, 0700) != 0 && errno != EEXIST)
    return -1;
  return openFolder(run, name);
}

} // namespace

void removeDeadRunDirectories(const std::string& base) {
  Descriptor runs(retryOnInterrupt(-1, ::open, base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
    if (marker.open() && retryOnInterrupt(-1, ::flock, marker.get(), LOCK_EX | LOCK_NB) == 0)
      clearRunDirectory(runs.get(), name, folder.get());
  }
}

bool mountFatInRunDirectory(const std::string& node, const std::string& point) {
  Descriptor run(-1);
  std::string name;
  if (!openMountPointsRun(point, run, name))
    return false;
  Descriptor records(madeFolder(run.get(), recordsName));
  Descriptor mounts(madeFolder(run.get(), mountsName));
  if (!records.open() || !mounts.open() || !writeRecord(records.get(), name, node))
    return false;
  if ((retryOnInterrupt(-1, ::mkdirat, mounts.get(), name.c_str(), 0700) == 0 || errno == EEXIST) &&
      mountFat(node, point))
    return true;
  retryOnInterrupt(-1, ::unlinkat, mounts.get(), name.c_str(), AT_REMOVEDIR);
  retryOnInterrupt(-1, ::unlinkat, records.get(), name.c_str(), 0);
  return false;
}

bool removeRunMountPoint(const std::string& point) {
  Descriptor run(-1);
  std::string name;
  if (!openMountPointsRun(point, run, name))
    return false;
  Descriptor mounts(openFolder(run.get(), mountsName));
  if (!mounts.open())
    return errno == ENOENT;
  // A folder something is mounted on cannot be removed (EBUSY), and one
  // that holds anything is no empty mount point of ours.
  if (retryOnInterrupt(-1, ::unlinkat, mounts.get(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
    return false;
  Descriptor records(openFolder(run.get(), recordsName));
  if (records.open())
    retryOnInterrupt(-1, ::unlinkat, records.get(), name.c_str(), 0);
  return true;
}

void unmountRunMounts(const RunDirectory& run, const std::map<std::string, DeviceNumber>& keep) {
  Descriptor folder(run.path.empty() ? -1 : retryOnInterrupt(-1, ::open, run.path.c_str(),
                                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  Placement placement;
  if (folder.open() && placementOf(folder.get(), placement))
    unmountRecordedMounts(folder.get(), placement, keep);
}

std::string RunDirectory::driveTable() const { return path + "/" + driveTableName; }

std::string RunDirectory::mountPoint(const std::string& name) const {
  return path + "/" + mountsName + "/" + name;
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
    retryOnInterrupt(-1, ::rmdir, pattern.c_str());
  }
  return run;
}

void removeRunDirectory(RunDirectory& run) {
  if (run.path.empty())
    return;
  // The lock is held until the directory is gone, so no cleaner of another
  // run takes it for a dead one's meanwhile.
  fs::path path(run.path);
  Descriptor parent(retryOnInterrupt(-1, ::open, path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Descriptor folder(parent.open() ? openFolder(parent.get(), path.filename()) : -1);
  if (folder.open())
    clearRunDirectory(parent.get(), path.filename(), folder.get());
  close(run.markerLock);
  run.path.clear();
  run.markerLock = -1;
}

} // namespace Platform
