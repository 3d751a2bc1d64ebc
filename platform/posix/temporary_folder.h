#pragma once
// The folder the system keeps temporary files in, chosen one way for every
// use: the run directory's last base, a child's kept output and the files
// of createTemporaryFile (temporary_name.h) when nothing nearer is asked for.

#include <string>

namespace Platform {

// $TMPDIR when it names a directory, else /tmp. A TMPDIR that is set but
// names nothing (a folder removed since the session began) is passed over
// rather than left to fail every file made in it.
std::string temporaryFolder();

} // namespace Platform
