#include "platform/posix/removal_within_mount.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#ifndef __linux__
#error "removal_within_mount: mounts are told apart the Linux way"
#endif

namespace Platform {

namespace {

// Kernels before 5.8 do not give the mount through statx; they show it in
// the descriptor's entry of this process's /proc (the real one: a test's
// system root has no entries for our descriptors).
bool mountFromProc(int descriptor, uint64_t& mount) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(descriptor));
  std::string key;
  while (info >> key) {
    if (key == "mnt_id:")
      return static_cast<bool>(info >> mount);
    info.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return false;
}

} // namespace

std::vector<std::string> namesInFolder(int folder) {
  std::vector<std::string> names;
  int reading = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (reading < 0)
    return names;
  DIR* entries = fdopendir(reading);
  if (!entries) {
    close(reading);
    return names;
  }
  while (const dirent* entry = readdir(entries)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  closedir(entries);
  return names;
}

bool placementOf(int descriptor, Placement& out) {
  struct statx info;
  if (statx(descriptor, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) != 0)
    return false;
  out.device = makedev(info.stx_dev_major, info.stx_dev_minor);
  if (info.stx_mask & STATX_MNT_ID) {
    out.mount = info.stx_mnt_id;
    return true;
  }
  return mountFromProc(descriptor, out.mount);
}

int openFolderWithin(int parent, const std::string& name, const Placement& placement) {
  int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0)
    return -1;
  Placement here;
  if (!placementOf(folder, here) || !(here == placement)) {
    close(folder);
    return -1;
  }
  return folder;
}

bool removeWithin(int parent, const std::string& name, const Placement& placement) {
  struct stat info;
  if (fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) {
    // A file mounted over this name shows its own device; the kernel would
    // refuse to unlink it anyway, but it is not ours to try.
    if (info.st_dev != placement.device)
      return false;
    return unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT;
  }
  int folder = openFolderWithin(parent, name, placement);
  if (folder < 0)
    return false;
  bool emptied = true;
  for (const std::string& inner : namesInFolder(folder))
    emptied = removeWithin(folder, inner, placement) && emptied;
  close(folder);
  return emptied && (unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace Platform
