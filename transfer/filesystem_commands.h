#pragma once
// The copy, move and delete commands a definition carries for its image,
// carried out on the key after the extraction. Every path comes from the
// medium and is confined to the image's own place on the key.

#include <string>

#include "common/xml/xml_node.h"
#include "transfer/command_output.h"

namespace FilesystemCommands {

// Carries out the commands of `tree`'s "filesystem_commands" element in
// order under `imageRoot` ("F:/" or "F:/img1/"). A command with a missing
// attribute, or with a path that would leave the image's place, is skipped;
// any other element ("execute" among them) is recognised by doing nothing.
// Where `output` is given, it learns each file the commands wrote and removed.
void carryOut(const Common::XmlNode& tree, const std::string& imageRoot, CommandOutput* output = nullptr);

// Whether a delete command that carryOut carries out removes `path` (below
// the image's place, as the image names it), read before anything is
// written.
bool deletes(const Common::XmlNode& tree, const std::string& path);

} // namespace FilesystemCommands
