#pragma once
// What the door has to tell the person using the program beyond the result
// of a call: how the system serves it. The door says nothing itself; it
// hands each notice, once per process, to the listener the host set, and the
// host says it in its own words where its person reads.

namespace Platform {

enum class Notice {
  // The kernel has no vfat: FAT volumes are mounted with fusefat, which
  // writes slowly once a folder holds many files.
  FatMountedWithFuse,
};

using NoticeListener = void (*)(Notice notice, void* context);

// Sets the host's listener; notices given while there was none reach it
// now. A null listener holds the notices given from then on until the next.
void setNoticeListener(NoticeListener listener, void* context);

// The door's side: hands the notice to the listener, on the caller's thread,
// the first time it is given in this process; later times do nothing.
void giveNotice(Notice notice);

} // namespace Platform
