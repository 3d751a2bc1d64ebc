#pragma once
#include <string>

namespace Platform {

// A file name that no file has yet, made of a directory, `prefix` and a
// unique part. The directory is the one named by TMP when it exists, else
// `directory` when it exists, else a system default. No file is created, so
// the name is only as unique as the moment it was asked for.
bool temporaryFileName(const char* directory, const char* prefix, std::string& out);

} // namespace Platform
