#pragma once
// The run directory: a directory only this user may enter, holding this
// process's drive table (drives/), its mounts of the keys (mnt/) and a
// record of each of those mounts (mounted/). It carries a marker file that
// says it is ours and which process made it; the process holds a lock on
// the marker for as long as it lives, so a run that was killed leaves a
// marker nobody holds. Such leftovers, and nothing else, are cleaned up when
// the next run makes its own directory.

#include "platform/posix/block_disks.h"

#include <map>
#include <string>

namespace Platform {

struct RunDirectory {
  std::string path;    // empty when there is none
  int markerLock = -1; // the open marker, locked

  // The program's drive table (drives/), which its user makes.
  std::string driveTable() const;
  // The folder in mnt/ where the volume of the partition `name` is mounted;
  // it exists only while a mount is there (mountFatInRunDirectory).
  std::string mountPoint(const std::string& name) const;
};

// Cleans up the run directories of runs that have ended, then makes this
// process's own in the first base that takes it: $XDG_RUNTIME_DIR, /run,
// $TMPDIR, /tmp. An empty path when none can be made.
RunDirectory makeRunDirectory();

// Unmounts our mounts in the run directory, removes it and lets its lock go.
void removeRunDirectory(RunDirectory& run);

// Every run directory in `base` with our marker and no live owner: the
// mounts it recorded are unmounted and it is removed. A directory whose
// owner still lives, that carries no marker of ours, or that this user did
// not make as a run directory is never touched. Nothing is followed through
// a link, and nothing on another mount is removed or unmounted: a directory
// holding such a mount stays, with its marker.
void removeDeadRunDirectories(const std::string& base);

// Mounts the FAT volume on `node` at `point`, a folder of a run directory's
// mnt/ (RunDirectory::mountPoint), which is made for it, once the mount is
// recorded there: a record with no mount is harmless, a mount with no record
// would outlive a killed run. False when it is not mounted; its record and
// its folder then go.
bool mountFatInRunDirectory(const std::string& node, const std::string& point);

// Removes the folder `point` of a run directory's mnt/, and its record,
// unless something is still mounted there: a drive letter that leads there
// then names no directory, so nothing written through it lands beside the
// key instead of on it. True when the folder is gone.
bool removeRunMountPoint(const std::string& point);

// Unmounts the mounts the run recorded in its mnt/, the last made first,
// each with its folder and record, but the mount at mnt/NAME when `keep`
// gives NAME the device that mount is of.
void unmountRunMounts(const RunDirectory& run, const std::map<std::string, DeviceNumber>& keep);

} // namespace Platform
