#pragma once
#include "common/base/string.h"

namespace Common {
namespace Filesystem {

// Reads a whole file into out. False, with out unchanged, when it does not open.
bool readFile(const string& path, string& out);

} // namespace Filesystem
} // namespace Common
