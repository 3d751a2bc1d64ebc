/*
 * Ties the notice listener and the release of drives to one object's lifetime.
 */
#include "platform/program_scope.h"

#include "platform/drive_release.h"

namespace Platform {

ProgramScope::ProgramScope(NoticeListener listener, void* context) { setNoticeListener(listener, context); }

ProgramScope::~ProgramScope() {
  // Must come first, so that any notice raised during the release still reaches the listener.
  releaseDrives();
  setNoticeListener(nullptr, nullptr);
}

} // namespace Platform
