/*
 * Keeps the chosen directory in one process-wide string, consulted afresh on each call.
 */
#include "platform/program_directory.h"

namespace Platform {

namespace {

// Built on first use, so static initializers elsewhere can call this too.
std::string& chosenDirectory() {
  static std::string directory;
  return directory;
}

} // namespace

void setProgramDirectory(const std::string& directory) { chosenDirectory() = directory; }

std::string programDirectory() { return chosenDirectory().empty() ? executableDirectory() : chosenDirectory(); }

} // namespace Platform
