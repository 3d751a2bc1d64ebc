#pragma once
// Stand-ins for the services a TargetKey uses, each keeping what it was asked,
// so a test can set up a system and then look at what the key did to it.

#include "devices/key_files.h"
#include "devices/key_host.h"
#include "devices/key_platform.h"
#include "devices/target_key.h"
#include "tests/support/temp_dir.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace KeyFakes {

// The disk list: values by name, as the registry would hold them.
class DiskList : public Platform::DiskEnumerationList {
public:
  std::map<std::string, std::string> values;
  bool opens = true;
  // Values whose read delivers one byte less than their size.
  std::set<std::string> shortReads;
  bool isOpen = false;
  int opened = 0;

  static std::string count(uint32_t n) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &n, 4);
    return bytes;
  }

  bool open() override {
    if (!opens)
      return false;
    isOpen = true;
    ++opened;
    return true;
  }
  bool valueSize(const char* name, uint32_t& size) override {
    auto found = values.find(name);
    if (!isOpen || found == values.end())
      return false;
    size = static_cast<uint32_t>(found->second.size());
    return true;
  }
  bool readValue(const char* name, void* buffer, uint32_t& size) override {
    auto found = values.find(name);
    if (!isOpen || found == values.end() || found->second.size() > size)
      return false;
    size = static_cast<uint32_t>(found->second.size());
    if (shortReads.count(name))
      --size;
    std::memcpy(buffer, found->second.data(), size);
    return true;
  }
  void close() override { isOpen = false; }
};

// The object namespace: which letters exist and where each link points.
class Names : public Platform::ObjectNamespace {
public:
  uint32_t letters = 0;
  std::map<std::string, std::string> links;
  bool routinesPresent = true;
  std::vector<std::string> asked;

  void addLetter(char letter, const std::string& target) {
    letters |= 1u << (letter - 'A');
    links[std::string("\\??\\") + letter + ":"] = target;
  }

  void rescan() override {}
  uint32_t driveLetters() override { return letters; }
  bool mapRoutines() override { return routinesPresent; }
  bool linkTarget(const std::string& name, std::string& target) override {
    asked.push_back(name);
    auto found = links.find(name);
    if (!routinesPresent || found == links.end())
      return false;
    target = found->second;
    return true;
  }
};

// Devices by path. Each open gives a new handle; the trace tells every open,
// close and read in order ("open \\.\E: 1", "read 1 at 0", "close 1").
class Devices : public Platform::RawDevices {
public:
  struct Device {
    Platform::DiskGeometry geometry{};
    bool hasGeometry = true;
    // What the disk says of itself; nothing unless a test says.
    std::optional<Platform::KeyDiskTraits> traits;
  };
  std::map<std::string, Device> devices;
  std::vector<std::string> trace;
  std::map<Platform::DeviceHandle, uint64_t> openHandles; // handle -> position

  Platform::DeviceHandle open(const char* path) override {
    auto found = devices.find(path);
    if (found == devices.end()) {
      trace.push_back(std::string("open ") + path + " failed");
      return Platform::invalidDeviceHandle;
    }
    Platform::DeviceHandle handle = next_++;
    paths_[handle] = path;
    openHandles[handle] = 0;
    trace.push_back(std::string("open ") + path + " " + std::to_string(handle));
    return handle;
  }
  void close(Platform::DeviceHandle device) override {
    trace.push_back("close " + std::to_string(device));
    openHandles.erase(device);
  }
  bool readGeometry(Platform::DeviceHandle disk, Platform::DiskGeometry& geometry) override {
    if (!openHandles.count(disk))
      return false;
    const Device& device = devices[paths_[disk]];
    if (!device.hasGeometry)
      return false;
    geometry = device.geometry;
    return true;
  }
  bool readKeyTraits(Platform::DeviceHandle disk, Platform::KeyDiskTraits& traits) override {
    if (!openHandles.count(disk))
      return false;
    const Device& device = devices[paths_[disk]];
    if (!device.traits)
      return false;
    traits = *device.traits;
    return true;
  }
  bool read(Platform::DeviceHandle device, void*, uint32_t size) override {
    auto found = openHandles.find(device);
    if (found == openHandles.end())
      return false;
    trace.push_back("read " + std::to_string(device) + " at " + std::to_string(found->second));
    found->second += size;
    return true;
  }

private:
  Platform::DeviceHandle next_ = 1;
  std::map<Platform::DeviceHandle, std::string> paths_;
};

// The format service: what it was asked, and the events it sends back.
class FormatService : public Platform::FormatService {
public:
  bool available = true;
  int prepared = 0;
  int released = 0;
  std::vector<Platform::FormatEvent> events;
  std::vector<std::pair<std::string, std::string>> calls; // root, label
  // Runs inside each format, before the events.
  std::function<void()> during;

  bool prepare() override {
    if (available)
      ++prepared;
    return available;
  }
  void release() override { ++released; }
  void quickFormatFat32(const char* root, const char* label, const Platform::FormatListener& listener) override {
    calls.emplace_back(root, label);
    if (during)
      during();
    for (const Platform::FormatEvent& event : events)
      listener(event);
  }
};

// The program runner: what it was asked to run and how that went, or, with
// `run`, what a real run gave.
class ProgramRunner : public Platform::ProgramRunner {
public:
  std::vector<Platform::ProgramLaunch> launches;
  Platform::ProgramOutcome outcome;
  bool starts = true;
  std::function<bool(const Platform::ProgramLaunch&, Platform::ProgramOutcome&)> run;

  bool runAndWait(const Platform::ProgramLaunch& launch, Platform::ProgramOutcome& result) override {
    launches.push_back(launch);
    if (run)
      return run(launch, result);
    result = outcome;
    return starts;
  }
};

// Files of a key whose root "K:\" is a real directory; everything else goes
// to the system's files. The program's directory and the free space can be
// set.
class KeyOnDirectory : public ::Devices::KeyFiles {
public:
  explicit KeyOnDirectory(std::string root) : root_(std::move(root)) {}

  std::string programDirectoryPath;
  bool freeSpaceKnown = true;
  uint64_t freeBytes = 0;
  bool useRealFreeSpace = false;

  std::string programDirectory() override { return programDirectoryPath; }
  bool copyFile(const std::string& source, const std::string& destination) override {
    return system().copyFile(map(source), map(destination));
  }
  void setNormalAttributes(const std::string& path) override { system().setNormalAttributes(map(path)); }
  bool attributes(const std::string& path, bool& directory) override {
    return system().attributes(map(path), directory);
  }
  bool freeBytesToCaller(const std::string& root, uint64_t& bytes) override {
    if (useRealFreeSpace)
      return system().freeBytesToCaller(map(root), bytes);
    bytes = freeBytes;
    return freeSpaceKnown && root == "K:\\";
  }
  bool createDirectory(const std::string& path) override { return system().createDirectory(map(path)); }
  bool readFile(const std::string& path, std::string& bytes) override { return system().readFile(map(path), bytes); }
  bool writeFile(const std::string& path, const std::string& bytes, Write how) override {
    return system().writeFile(map(path), bytes, how);
  }
  bool removeTree(const std::string& path) override { return system().removeTree(map(path)); }

private:
  static ::Devices::KeyFiles& system() { return ::Devices::systemKeyFiles(); }
  std::string map(const std::string& path) const {
    if (path.size() >= 2 && (path[0] == 'K' || path[0] == 'k') && path[1] == ':')
      return root_ + path.substr(2);
    return path;
  }
  std::string root_;
};

// The host: what the key showed.
class Host : public ::Devices::KeyHost {
public:
  std::vector<bool> busy;
  std::vector<int> systemMessages;
  std::vector<std::pair<std::string, std::string>> fatal; // text, caption

  void setBusyCursor(bool on) override { busy.push_back(on); }
  void showSystemMessage(int systemError) override { systemMessages.push_back(systemError); }
  void failFatally(const char* text, const char* caption) override { fatal.emplace_back(text, caption); }
};

// One of each, and a key's view of them.
struct System {
  DiskList diskList;
  Names names;
  Devices devices;
  FormatService format;
  ProgramRunner programs;
  KeyOnDirectory files{std::string()};
  Host host;

  ::Devices::KeyPlatform platform() { return platform(files); }
  ::Devices::KeyPlatform platform(::Devices::KeyFiles& keyFiles) {
    return {diskList, names, devices, format, programs, keyFiles};
  }
};

// The letters a scan marked as keys with their disk numbers: "E=1 G=3".
inline std::string keyLetters(const TargetKey& key) {
  std::string found;
  for (int i = 0; i < 26; ++i)
    if (key.isUsbKey[i])
      found += std::string(found.empty() ? "" : " ") + char('A' + i) + "=" + std::to_string(key.diskNumber[i]);
  return found;
}

} // namespace KeyFakes
