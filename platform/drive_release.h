#pragma once
// The end of the program's use of its drives. On Linux the program mounts
// the keys itself and keeps its drive table in a run directory of its own;
// each host lets go of them by this call at its end, before the process
// goes, from whichever thread ends it. Windows keeps its drives itself.

namespace Platform {

// Unmounts what this process mounted and removes its run directory; a later
// scan makes them again. Does nothing when there is nothing to let go of.
void releaseDrives();

} // namespace Platform
