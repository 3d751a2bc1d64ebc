#pragma once
#include <string>

namespace Platform {

// The directory of the running executable, without a trailing separator;
// files that ship with the program (and the override folder) sit there.
std::string programDirectory();

} // namespace Platform
