/*
 * Shell helpers, and a loop device owned by an object. The constructor lets losetup pick a free
 * device and takes the node's name from what the command prints; later calls pass that name back
 * to losetup, and the destructor detaches it.
 */
#ifdef __linux__

#include "tests/support/loop_device.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Single quotes keep the shell from reading anything inside; a quote in the text closes, escapes
// and reopens them, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

} // namespace

int run(const std::string& command) {
  int status = std::system(command.c_str());
  // A command ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    text.append(buffer, n);
  pclose(pipe);
  return text;
}

std::string whyNoLoopDevices() {
  if (geteuid() != 0)
    return "loop devices need root";
  if (access("/dev/loop-control", F_OK) != 0)
    return "this machine has no /dev/loop-control";
  return std::string();
}

LoopDevice::LoopDevice(const std::string& image, uint64_t offset, uint64_t size) {
  std::string command = "losetup --find --show";
  if (offset)
    command += " --offset " + std::to_string(offset);
  if (size)
    command += " --sizelimit " + std::to_string(size);
  node_ = output(command + " " + quoted(image));
  // losetup ends the name with a newline, which is no part of the path.
  while (!node_.empty() && node_.back() == '\n')
    node_.pop_back();
  if (node_.empty() || !Platform::blockDeviceNumber(node_, number_))
    throw std::runtime_error("cannot attach a loop device to " + image);
}

LoopDevice::~LoopDevice() { detach(); }

void LoopDevice::refreshCapacity() { run("losetup --set-capacity " + quoted(node_)); }

void LoopDevice::detach() {
  // An empty name marks a detached device, so the destructor does nothing after an explicit
  // detach().
  if (node_.empty())
    return;
  run("losetup --detach " + quoted(node_) + " 2>/dev/null");
  node_.clear();
}

} // namespace TestSupport

#endif
