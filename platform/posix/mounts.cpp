#include "platform/posix/mounts.h"

#include "platform/notices.h"
#include "platform/posix/child_process.h"
#include "platform/posix/system_root.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#ifndef __linux__
#error "mounts: only Linux reports its mounts in /proc/self/mountinfo"
#endif

namespace Platform {

namespace {

// A FUSE server ends soon after its mount goes; a writer still holding the
// device after this long is someone else's, and the device is not ours to
// write.
constexpr auto writerGracePeriod = std::chrono::seconds(10);
constexpr auto pollInterval = std::chrono::milliseconds(20);

// mountinfo writes blanks, tabs, line feeds and backslashes as \ooo.
std::string unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    auto octal = [&](size_t k) { return field[k] >= '0' && field[k] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool parseMountLine(const std::string& line, Mount& mount) {
  std::istringstream in(line);
  std::string id, parent, numbers, root, point, options, field;
  if (!(in >> id >> parent >> numbers >> root >> point >> options))
    return false;
  // Optional fields run up to a lone "-".
  while (in >> field && field != "-") {
  }
  std::string type, source;
  if (field != "-" || !(in >> type >> source))
    return false;
  if (!DeviceNumber::parse(numbers, mount.device))
    return false;
  mount.root = unescape(root);
  mount.mountPoint = unescape(point);
  mount.type = unescape(type);
  mount.source = unescape(source);
  return true;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The device a mount's source or a swap area names, by its node under the
// system root; a source that already lies under a test's system root names
// its node directly. Failing that, a "/dev/NAME" source gives the kernel
// name.
void resolveDevicePath(const std::string& path, std::vector<DeviceNumber>& numbers, std::vector<std::string>& names) {
  if (path.empty() || path[0] != '/')
    return;
  DeviceNumber number;
  std::string root = systemRoot();
  if ((root == "/" || startsWith(path, root + "/")) && blockDeviceNumber(path, number)) {
    numbers.push_back(number);
    return;
  }
  if (root != "/" && blockDeviceNumber(underSystemRoot(path), number)) {
    numbers.push_back(number);
    return;
  }
  if (startsWith(path, "/dev/") && path.size() > 5)
    names.push_back(path.substr(5));
}

bool sourceNames(const Mount& mount, const DeviceNumber& device) {
  std::vector<DeviceNumber> numbers;
  std::vector<std::string> names;
  resolveDevicePath(mount.source, numbers, names);
  for (const DeviceNumber& number : numbers)
    if (number == device)
      return true;
  return false;
}

bool holdsSystem(const std::string& point) { return point == "/" || point == "/boot" || startsWith(point, "/boot/"); }

// Whether any process has the device open for writing.
bool openForWriting(const DeviceNumber& device) {
  std::string proc = underSystemRoot("/proc");
  DIR* processes = opendir(proc.c_str());
  if (!processes)
    return false;
  bool found = false;
  while (!found) {
    const dirent* process = readdir(processes);
    if (!process)
      break;
    if (process->d_name[0] < '0' || process->d_name[0] > '9')
      continue;
    std::string fdDirectory = proc + "/" + process->d_name + "/fd";
    DIR* descriptors = opendir(fdDirectory.c_str());
    if (!descriptors)
      continue;
    while (const dirent* descriptor = readdir(descriptors)) {
      if (descriptor->d_name[0] == '.')
        continue;
      struct stat info;
      std::string link = fdDirectory + "/" + descriptor->d_name;
      if (stat(link.c_str(), &info) != 0 || !S_ISBLK(info.st_mode) || major(info.st_rdev) != device.major ||
          minor(info.st_rdev) != device.minor)
        continue;
      std::ifstream fdinfo(proc + "/" + process->d_name + "/fdinfo/" + descriptor->d_name);
      std::string key;
      unsigned long flags = 0;
      while (fdinfo >> key) {
        if (key == "flags:") {
          fdinfo >> std::oct >> flags;
          break;
        }
      }
      if ((flags & O_ACCMODE) != O_RDONLY) {
        found = true;
        break;
      }
    }
    closedir(descriptors);
  }
  closedir(processes);
  return found;
}

bool waitForWritersToGo(const DeviceNumber& device) {
  auto deadline = std::chrono::steady_clock::now() + writerGracePeriod;
  while (openForWriting(device)) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(pollInterval);
  }
  return true;
}

// The mount that shows at `point`: the last one made there.
const Mount* topMountAt(const std::vector<Mount>& mounts, const std::string& point) {
  for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount)
    if (mount->mountPoint == point)
      return &*mount;
  return nullptr;
}

// A mount mountFat makes: the kernel's vfat, or fusefat, which names the
// device as its source.
bool isFatMountOf(const Mount& mount, const std::string& node) {
  bool fatOrFuse =
      mount.type == "vfat" || mount.type == "fuse" || mount.type == "fuseblk" || startsWith(mount.type, "fuse.");
  return fatOrFuse && mount.source == node;
}

bool mountedAt(const std::string& point) {
  for (const Mount& mount : readMounts())
    if (mount.mountPoint == point)
      return true;
  return false;
}

// fusefat takes its options as one comma-separated list, where a comma or a
// backslash of a value is written after a backslash.
std::string fuseOptionValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == ',' || c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

bool mountWithFusefat(const std::string& node, const std::string& point) {
  giveNotice(Notice::FatMountedWithFuse);
  std::string fusefat = findSystemProgram("fusefat");
  if (fusefat.empty())
    return false;
  // fusefat reports the volume on standard output, and a volume that is not
  // FAT ends it by a signal; either way the mount table tells.
  ChildOptions quiet;
  quiet.quietOutput = true;
  quiet.quietErrors = true;
  bool started = runChildSucceeds({fusefat, "-o", "rw+,fsname=" + fuseOptionValue(node), node, point}, quiet);
  return started && mountedAt(point);
}

} // namespace

std::vector<Mount> readMounts() {
  std::vector<Mount> mounts;
  std::ifstream in(underSystemRoot("/proc/self/mountinfo"));
  std::string line;
  while (std::getline(in, line)) {
    Mount mount;
    if (parseMountLine(line, mount))
      mounts.push_back(mount);
  }
  return mounts;
}

std::vector<Mount> mountsOf(const DeviceNumber& device) {
  std::vector<Mount> found;
  for (const Mount& mount : readMounts())
    if (mount.device == device || sourceNames(mount, device))
      found.push_back(mount);
  return found;
}

std::set<std::string> systemDiskNames() {
  std::vector<DeviceNumber> numbers;
  std::vector<std::string> names;
  for (const Mount& mount : readMounts()) {
    if (!holdsSystem(mount.mountPoint))
      continue;
    numbers.push_back(mount.device);
    resolveDevicePath(mount.source, numbers, names);
  }
  std::ifstream swaps(underSystemRoot("/proc/swaps"));
  std::string line;
  std::getline(swaps, line); // the heading
  while (std::getline(swaps, line)) {
    std::istringstream fields(line);
    std::string path, kind;
    if (!(fields >> path >> kind))
      continue;
    path = unescape(path);
    if (kind == "file") {
      // A swap file holds the disk of the file system it lies on.
      struct stat info;
      if (stat(underSystemRoot(path).c_str(), &info) == 0)
        numbers.push_back(DeviceNumber{major(info.st_dev), minor(info.st_dev)});
    } else {
      resolveDevicePath(path, numbers, names);
    }
  }
  return physicalDisksUnder(numbers, names);
}

bool unmountAll(const DeviceNumber& device, std::string& why) {
  // A mount may hide another on the same place; a few rounds reach the bottom.
  for (int round = 0; round < 8; ++round) {
    std::vector<Mount> mounts = mountsOf(device);
    if (mounts.empty())
      break;
    for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount) {
      if (umount2(mount->mountPoint.c_str(), 0) != 0 && errno != EINVAL) {
        why = mount->mountPoint + " cannot be unmounted: " + std::strerror(errno);
        return false;
      }
    }
  }
  if (!mountsOf(device).empty()) {
    why = "the device stays mounted";
    return false;
  }
  if (!waitForWritersToGo(device)) {
    why = "another program keeps the device open for writing";
    return false;
  }
  return true;
}

bool unmountFatOf(const std::string& node, const std::string& point) {
  // Our mount may hide an earlier one of ours at the same place; a few
  // rounds reach the bottom.
  for (int round = 0; round < 8; ++round) {
    std::vector<Mount> mounts = readMounts();
    const Mount* top = topMountAt(mounts, point);
    if (!top)
      break;
    if (!isFatMountOf(*top, node) || umount2(point.c_str(), UMOUNT_NOFOLLOW) != 0)
      return false;
  }
  if (mountedAt(point))
    return false;
  std::vector<DeviceNumber> numbers;
  std::vector<std::string> names;
  resolveDevicePath(node, numbers, names);
  for (const DeviceNumber& number : numbers)
    waitForWritersToGo(number);
  return true;
}

bool mountFat(const std::string& node, const std::string& point) {
  if (mount(node.c_str(), point.c_str(), "vfat", MS_NOSUID | MS_NODEV, nullptr) == 0)
    return true;
  if (errno != ENODEV)
    return false;
  return mountWithFusefat(node, point);
}

} // namespace Platform
