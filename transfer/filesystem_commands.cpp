#include "transfer/filesystem_commands.h"

#include "common/copy/copy_thread.h"
#include "common/copy/filesystem.h"
#include "transfer/medium_paths.h"

namespace FilesystemCommands {

namespace {

std::string text(const Common::string& path) { return std::string(path.c_str(), path.length()); }

// A path may only name something of this image: joined to the key's path
// as written, "../img2" or "C:\" would reach another image or the system.
bool staysInside(const Common::string& path) { return MediumPaths::staysInside(text(path)); }

// A delete that is carried out: it has its target, and the target stays
// inside the image's place.
bool isDelete(const Common::XmlNode& command) {
  return command.getName() == "delete" && command.hasAttribute("target") && staysInside(command.getAttribute("target"));
}

} // namespace

void carryOut(const Common::XmlNode& tree, const std::string& imageRoot, CommandOutput* output) {
  using Common::string;
  if (!tree.hasChild("filesystem_commands"))
    return;
  const string root(imageRoot.c_str());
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
      if (!staysInside(from) || !staysInside(to))
        continue;
      // Copied into itself, a folder would grow until the key is full and a
      // file would be emptied before it is read.
      if (MediumPaths::copiesIntoItself(text(from), text(to)))
        continue;
      Common::Filesystem::copy(root + from, root + to, copied);
      if (name == "move")
        removeTree(root + from);
    } else if (isDelete(*command)) {
      removeTree(root + command->getAttribute("target"));
    }
  }
}

bool deletes(const Common::XmlNode& tree, const std::string& path) {
  if (!tree.hasChild("filesystem_commands"))
    return false;
  for (const auto& command : tree.getChild("filesystem_commands")->getChildren()) {
    if (!isDelete(*command))
      continue;
    if (MediumPaths::covers(text(command->getAttribute("target")), path))
      return true;
  }
  return false;
}

} // namespace FilesystemCommands
