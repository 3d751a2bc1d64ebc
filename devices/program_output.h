#pragma once
// What a program started for the key wrote, as lines a report can show.

#include <string>
#include <vector>

namespace Devices {

// Split at line ends (any of \n, \r\n, \r), blank lines dropped. A tool that
// repeats a complaint without line ends ("Could not get geometry of device
// (...)" four times over) gets a line for each repetition.
std::vector<std::string> outputLines(const std::string& output);

} // namespace Devices
