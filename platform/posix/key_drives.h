#pragma once
// The Linux side of finding the drives: which disks the program lists, the
// drive letters it gives the keys and the CD/DVD drives, and the key's mount.
//
// A scan lists the physical whole disks in sysfs but CD/DVD drives and the
// disks that hold the running system; entry n is physical disk n. It gives
// letters from D: up, in the order of the disks' names, to the first
// partitions of USB disks and to CD/DVD drives, and writes them into a drive
// table of the program's own, in its run directory (run_directory.h), which
// goes by releaseDrives (platform/drive_release.h). A key's directory is a
// mount the system already has, or one of ours under the run directory;
// only a key that may be written is mounted by us.
//
// Beside the usual entries, the table holds for each key letter a record of
// what the key was when it was listed (key_record.h), from which every write
// to the key starts (key_write_guard.h).

#include "platform/posix/block_disks.h"

#include <vector>

namespace Platform {

// The disks as the program lists them now; kept as the last listing.
std::vector<BlockDisk> listDisks();
// The last listing; a listing is made when there is none yet.
std::vector<BlockDisk> lastListedDisks();

// Scans, gives the letters, mounts the keys that are not mounted yet, and
// makes the program's own drive table the one in force. The first scan of
// a process cleans up first what runs that were killed left behind.
void refreshDrives();

} // namespace Platform
