#pragma once
#include <string>

namespace Platform {

// The process's current directory; empty when it cannot be told.
std::string currentDirectory();

} // namespace Platform
