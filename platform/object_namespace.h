#pragma once
// The names under which the system knows its drives and disks. A drive letter
// ("\??\E:") and a partition ("\Device\Harddisk1\Partition1") are symbolic
// links; following each to its end reaches the volume device they share when
// the letter is that partition's.

#include <cstdint>
#include <string>

namespace Platform {

class ObjectNamespace {
public:
  virtual ~ObjectNamespace() = default;

  // Brings the names up to date with the drives present now; done where
  // the keys are looked for, before the letters are read. Windows keeps its
  // names current itself.
  virtual void rescan() = 0;
  // Bit i set when drive letter A + i exists, as of the last rescan.
  virtual uint32_t driveLetters() = 0;
  // Prepares the routines that read links; done once per process, later
  // calls only say whether it worked. False when the system lacks them.
  virtual bool mapRoutines() = 0;
  // The target of one symbolic link; false when the name is not a link or
  // cannot be read.
  virtual bool linkTarget(const std::string& name, std::string& target) = 0;
};

// The system's namespace: the NT object namespace on Windows.
ObjectNamespace& systemObjectNamespace();

} // namespace Platform
