#pragma once
// The notices FormatEx sends its callback, read into the door's typed
// events: command 0 carries the percentage done as a 32-bit number, command
// 11 the end with one byte, nonzero for success. The others (structure
// progress, the service's own messages) are not passed on.

#include "platform/format_service.h"

namespace Platform {

// False for a notice that is not passed on.
bool formatEventOfNotice(int command, const void* info, FormatEvent& event);

} // namespace Platform
