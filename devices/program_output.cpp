#include "devices/program_output.h"

#include "devices/boot_menu_entry.h"

namespace Devices {

namespace {

// A shorter text repeated is a row of one character or a pattern, not a
// sentence said again.
constexpr std::size_t ShortestRepeatedText = 16;

// The shortest text that the line is two or more copies of, where that is a
// sentence; the line's length otherwise.
std::size_t repeatedLength(const std::string& line) {
  for (std::size_t period = 1; period * 2 <= line.size(); ++period) {
    if (line.size() % period != 0)
      continue;
    bool repeats = true;
    for (std::size_t at = period; repeats && at < line.size(); at += period)
      repeats = line.compare(at, period, line, 0, period) == 0;
    if (repeats)
      return period < ShortestRepeatedText ? line.size() : period;
  }
  return line.size();
}

void addLine(std::vector<std::string>& lines, const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos)
    return;
  const std::size_t period = repeatedLength(line);
  for (std::size_t at = 0; at < line.size(); at += period)
    lines.push_back(line.substr(at, period));
}

} // namespace

std::vector<std::string> outputLines(const std::string& output) {
  std::vector<std::string> lines;
  for (const std::string& line : BootMenuEntry::lines(output))
    addLine(lines, line);
  return lines;
}

} // namespace Devices
