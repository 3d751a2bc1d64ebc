#pragma once
// The file handle of file_system.h made on a system handle opened elsewhere
// in the platform layer, which the file handle then owns.

#include "platform/file_system.h"
#include "platform/win32/scoped_handle.h"

namespace Platform {

// `flags` and `streamMode` as the runtime's _open_osfhandle and _fdopen take
// them. Null, with the handle closed, when the runtime cannot take it.
File* fileOnHandle(ScopedHandle handle, int flags, const char* streamMode);

} // namespace Platform
