#include "platform/drive_release.h"

namespace Platform {

// Windows keeps its drives and their mounts itself; the program made none.
void releaseDrives() {}

} // namespace Platform
