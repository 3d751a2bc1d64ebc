#pragma once
// What a program's main holds for its whole run: the door's notices go to
// the host's listener, and at the run's normal end the drives the program
// used are let go and the notices are held again. An end that leaves the
// process from elsewhere lets the drives go itself first
// (platform/drive_release.h).

#include "platform/notices.h"

namespace Platform {

class ProgramScope {
public:
  // A null listener holds the notices for the whole run.
  ProgramScope(NoticeListener listener, void* context);
  ~ProgramScope();
  ProgramScope(const ProgramScope&) = delete;
  ProgramScope& operator=(const ProgramScope&) = delete;
};

} // namespace Platform
