#pragma once
// A loop device over a test's own image file, detached when the object goes,
// whatever the test did meanwhile. Linux only; needs root.

#ifdef __linux__

#include "platform/posix/block_disks.h"

#include <cstdint>
#include <string>

namespace TestSupport {

// Why loop devices cannot be used here (not root, no /dev/loop-control);
// empty when they can.
std::string whyNoLoopDevices();

class LoopDevice {
public:
  // The whole image, or `size` bytes of it from `offset` (a partition: the
  // kernel makes no partition nodes for loop devices here).
  explicit LoopDevice(const std::string& image, uint64_t offset = 0, uint64_t size = 0);
  ~LoopDevice();
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& node() const { return node_; }
  Platform::DeviceNumber number() const { return number_; }
  // Reads the image's size again, as after the medium was changed.
  void refreshCapacity();
  void detach();

private:
  std::string node_;
  Platform::DeviceNumber number_;
};

// Runs a shell command; its exit code.
int run(const std::string& command);
// Its standard output.
std::string output(const std::string& command);

} // namespace TestSupport

#endif
