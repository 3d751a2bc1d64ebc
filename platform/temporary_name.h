#pragma once
#include <string>

#include "platform/file_system.h"

namespace Platform {

// Makes a new empty file for the caller alone and opens it for writing. It
// lies in the folder TMP names when that is a directory, else in `directory`
// when it exists, else in a system default; its name is `prefix`, a unique
// part and, when `extension` is not empty, "." and the extension. The file
// is created under exactly that name and only when nothing has the name yet,
// so a name someone guessed and planted a link under is passed over for
// another, never opened. Null, with the system's error kept, when no file
// could be made; `path` is then unchanged.
File* createTemporaryFile(const char* directory, const char* prefix, const char* extension, std::string& path);

} // namespace Platform
