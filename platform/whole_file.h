#pragma once
// Reading a whole file at once, telling a file that cannot be opened from
// one that opened but could not be read.

#include <string>

namespace Platform {

enum class WholeFileResult { Ok, CannotOpen, CannotRead };

// Opens the file for reading (others may read it meanwhile), takes its size
// and reads that many bytes into `out`. A missing file cannot be opened. `out`
// is changed only on success.
WholeFileResult readWholeFile(const char* path, std::string& out);

} // namespace Platform
