#pragma once
// Bytes in use on a drive's volume, by which a creation script's work is
// judged. An interface of its own, so that a test can say what a disc and a
// key hold where both are directories on one file system.

#include <cstdint>

class VolumeUsage {
public:
  virtual ~VolumeUsage() = default;
  // -1, with the system's error kept, when the volume cannot be asked.
  virtual int64_t UsedBytes(char letter) = 0;
  // Whether what was written to the volume reached its medium; false, with
  // the system's error kept, when it did not (a key pulled out).
  virtual bool Flushed(char letter) = 0;
};

// The system's volumes.
VolumeUsage& systemVolumeUsage();
