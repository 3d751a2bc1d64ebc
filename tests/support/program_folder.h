#pragma once
// A program folder for the tests of a key's boot paths: every boot file of
// the manifest at its place beside the program, each holding "<folder>
// <name>\n" (its folder there, "bios" for those at the top) so that a test
// sees which file went where.

#include "tests/support/temp_dir.h"

#include <string>

namespace TestSupport {

// Makes the folder at `relative` below `dir`; returns its path.
std::string writeProgramFolder(const TempDir& dir, const std::string& relative);

} // namespace TestSupport
