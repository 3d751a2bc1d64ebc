#include "platform/win32/format_notice.h"

#include <windows.h>

namespace Platform {

namespace {

constexpr int progressCommand = 0;
constexpr int doneCommand = 11;

} // namespace

bool formatEventOfNotice(int command, const void* info, FormatEvent& event) {
  if (command == progressCommand && info) {
    event = FormatEvent::progress(*static_cast<const DWORD*>(info));
    return true;
  }
  if (command == doneCommand) {
    // An end notice without its outcome byte cannot say success.
    event = FormatEvent::done(info && *static_cast<const BOOLEAN*>(info) != 0);
    return true;
  }
  return false;
}

} // namespace Platform
