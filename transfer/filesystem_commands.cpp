#include "transfer/filesystem_commands.h"

#include "common/copy/copy_thread.h"
#include "common/copy/filesystem.h"
#include "transfer/medium_paths.h"

namespace FilesystemCommands {

namespace {

// A path may only name something of this image: joined to the key's path
// as written, "../img2" or "C:\" would reach another image or the system.
bool staysInside(const Common::string& path) {
  return MediumPaths::staysInside(std::string(path.c_str(), path.length()));
}

// A delete that is carried out: it has its target, and the target stays
// inside the image's place.
bool isDelete(const Common::XmlNode& command) {
  return command.getName() == "delete" && command.hasAttribute("target") && staysInside(command.getAttribute("target"));
}

} // namespace

void carryOut(const Common::XmlNode& tree, const std::string& imageRoot) {
  using Common::string;
  if (!tree.hasChild("filesystem_commands"))
    return;
  const string root(imageRoot.c_str());
  for (const auto& command : tree.getChild("filesystem_commands")->getChildren()) {
    const string& name = command->getName();
    if ((name == "copy" || name == "move") && command->hasAttribute("source") && command->hasAttribute("destination")) {
      const string from = command->getAttribute("source");
      const string to = command->getAttribute("destination");
      if (!staysInside(from) || !staysInside(to))
        continue;
      // Copied into itself, a folder would grow until the key is full and a
      // file would be emptied before it is read.
      if (MediumPaths::copiesIntoItself(std::string(from.c_str(), from.length()), std::string(to.c_str(), to.length())))
        continue;
      Common::Filesystem::copy(root + from, root + to);
      if (name == "move")
        Common::Filesystem::removeTree(root + from);
    } else if (isDelete(*command)) {
      Common::Filesystem::removeTree(root + command->getAttribute("target"));
    }
  }
}

bool deletes(const Common::XmlNode& tree, const std::string& path) {
  if (!tree.hasChild("filesystem_commands"))
    return false;
  for (const auto& command : tree.getChild("filesystem_commands")->getChildren()) {
    if (!isDelete(*command))
      continue;
    const Common::string target = command->getAttribute("target");
    if (MediumPaths::covers(std::string(target.c_str(), target.length()), path))
      return true;
  }
  return false;
}

} // namespace FilesystemCommands
