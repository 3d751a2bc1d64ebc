/*
 * Tracks, in a map keyed by lower-case path, which image file's bytes each written file holds.
 * Reported copies and removals are first cut to paths under the root, and those outside it are
 * ignored. Calls must follow the order in which the commands ran, because a copy looks up its
 * source among the entries that earlier calls left.
 */
#include "transfer/command_output.h"

#include <utility>

#include "platform/ascii.h"

CommandOutput::CommandOutput(std::string imageRoot) : root_(std::move(imageRoot)) {}

bool CommandOutput::relative(const std::string& path, std::string& under) const {
  if (path.size() < root_.size() || folded(path.substr(0, root_.size())) != folded(root_))
    return false;
  under.clear();
  size_t start = root_.size();
  // With root "F:/", the path "F:/a\.\b//c" yields "a/b/c".
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = path.size();
    const std::string name = path.substr(start, end - start);
    if (!name.empty() && name != ".")
      under += (under.empty() ? "" : "/") + name;
    start = end + 1;
  }
  return !under.empty();
}

std::string CommandOutput::folded(const std::string& path) {
  std::string lower = path;
  for (char& c : lower)
    c = Ascii::toLower(c);
  return lower;
}

void CommandOutput::copied(const std::string& source, const std::string& destination) {
  std::string from, to;
  if (!relative(source, from) || !relative(destination, to))
    return;
  // A file an earlier command wrote holds what that one copied; any other
  // is the extraction's, the image's file of the same path.
  const auto earlier = files_.find(folded(from));
  // After a copy of a to b, copying b to c records a for c.
  const std::string imagePath = earlier != files_.end() ? earlier->second.imagePath : from;
  files_[folded(to)] = File{to, imagePath};
}

void CommandOutput::removed(const std::string& target) {
  std::string gone;
  if (!relative(target, gone))
    return;
  const std::string key = folded(gone);
  for (auto file = files_.begin(); file != files_.end();) {
    const std::string& path = file->first;
    // The '/' test keeps "img2/x" when "img" is removed.
    const bool below =
        path == key || (path.size() > key.size() && path.compare(0, key.size(), key) == 0 && path[key.size()] == '/');
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    file = below ? files_.erase(file) : std::next(file);
  }
}

std::vector<CommandOutput::File> CommandOutput::files() const {
  std::vector<File> all;
  for (const auto& entry : files_)
    all.push_back(entry.second);
  return all;
}
