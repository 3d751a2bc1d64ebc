#pragma once
#include <string>

namespace Platform {

// The directory the program's own files (and the override folder) sit in,
// without a trailing separator: the running executable's directory unless a
// test chose another with setProgramDirectory.
std::string programDirectory();

// Makes programDirectory give `directory`, so that a test keeps the files it
// puts beside "the program" to itself; an empty string goes back to the
// executable's directory. Not for use while other threads ask.
void setProgramDirectory(const std::string& directory);

// The directory of the running executable; each system finds it its own way.
std::string executableDirectory();

} // namespace Platform
