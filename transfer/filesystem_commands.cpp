#include "transfer/filesystem_commands.h"

#include "common/copy/copy_thread.h"
#include "common/copy/filesystem.h"
#include "transfer/medium_paths.h"

namespace FilesystemCommands {

void carryOut(const Common::XmlNode& tree, const std::string& imageRoot, CommandOutput* output) {
  using Common::string;
  if (!tree.hasChild("filesystem_commands"))
    return;
  const string root(imageRoot.c_str());
  // A path may only name something of this image: joined to the key's path
  // as written, "../img2" or "C:\" would reach another image or the system.
  auto text = [](const string& path) { return std::string(path.c_str(), path.length()); };
  auto inside = [&](const string& path) { return MediumPaths::staysInside(text(path)); };
  Common::Filesystem::CopiedFile copied;
  if (output)
    copied = [&](const string& source, const string& destination) { output->copied(text(source), text(destination)); };
  auto removeTree = [&](const string& path) {
    Common::Filesystem::removeTree(path);
    if (output)
      output->removed(text(path));
  };
  for (const auto& command : tree.getChild("filesystem_commands")->getChildren()) {
    const string& name = command->getName();
    if ((name == "copy" || name == "move") && command->hasAttribute("source") && command->hasAttribute("destination")) {
      const string from = command->getAttribute("source");
      const string to = command->getAttribute("destination");
      if (!inside(from) || !inside(to))
        continue;
      // Copied into itself, a folder would grow until the key is full and a
      // file would be emptied before it is read.
      if (MediumPaths::copiesIntoItself(text(from), text(to)))
        continue;
      Common::Filesystem::copy(root + from, root + to, copied);
      if (name == "move")
        removeTree(root + from);
    } else if (name == "delete" && command->hasAttribute("target")) {
      const string target = command->getAttribute("target");
      if (inside(target))
        removeTree(root + target);
    }
  }
}

} // namespace FilesystemCommands
