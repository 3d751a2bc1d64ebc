/*
 * Writes one small text file for each entry of the boot file manifest.
 */
#include "tests/support/program_folder.h"

#include "devices/boot_files.h"

#include <algorithm>

namespace TestSupport {

std::string writeProgramFolder(const TempDir& dir, const std::string& relative) {
  for (const Devices::BootFiles::File& file : Devices::BootFiles::All) {
    std::string name = file.besideProgram;
    // Outside Windows a backslash is an ordinary filename character, so without this a nested file
    // would have no parent path and be labelled "bios".
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path beside(name);
    const std::string folder = beside.has_parent_path() ? beside.parent_path().generic_string() : "bios";
    dir.write(relative + "/" + beside.generic_string(), folder + " " + beside.filename().string() + "\n");
  }
  return (dir.path() / relative).string();
}

} // namespace TestSupport
