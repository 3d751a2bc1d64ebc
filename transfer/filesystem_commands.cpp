#include "transfer/filesystem_commands.h"

#include "common/copy/copy_thread.h"
#include "common/copy/filesystem.h"
#include "transfer/medium_paths.h"

namespace FilesystemCommands {

void carryOut(const Common::XmlNode& tree, const std::string& imageRoot) {
  using Common::string;
  if (!tree.hasChild("filesystem_commands"))
    return;
  const string root(imageRoot.c_str());
  // A path may only name something of this image: joined to the key's path
  // as written, "../img2" or "C:\" would reach another image or the system.
  auto inside = [](const string& path) { return MediumPaths::staysInside(std::string(path.c_str(), path.length())); };
  for (const auto& command : tree.getChild("filesystem_commands")->getChildren()) {
    const string& name = command->getName();
    if ((name == "copy" || name == "move") && command->hasAttribute("source") && command->hasAttribute("destination")) {
      const string from = command->getAttribute("source");
      const string to = command->getAttribute("destination");
      if (!inside(from) || !inside(to))
        continue;
      // Copied into itself, a folder would grow until the key is full and a
      // file would be emptied before it is read.
      if (MediumPaths::copiesIntoItself(std::string(from.c_str(), from.length()), std::string(to.c_str(), to.length())))
        continue;
      Common::Filesystem::copy(root + from, root + to);
      if (name == "move")
        Common::Filesystem::removeTree(root + from);
    } else if (name == "delete" && command->hasAttribute("target")) {
      const string target = command->getAttribute("target");
      if (inside(target))
        Common::Filesystem::removeTree(root + target);
    }
  }
}

} // namespace FilesystemCommands
