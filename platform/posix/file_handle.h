#pragma once
// The file handle of file_system.h made on a descriptor opened elsewhere in
// the platform layer, which the handle then owns.

#include "platform/file_system.h"

namespace Platform {

File* fileOnDescriptor(int descriptor);

} // namespace Platform
