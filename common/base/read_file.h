#pragma once
#include <cstdint>

#include "common/base/string.h"

namespace Common {
namespace Filesystem {

// Reads a whole file into out. False, with out unchanged, when it does not open.
bool readFile(const string& path, string& out);

enum class BoundedRead { Done, NotOpened, TooLarge, ReadFailed };

// Reads a whole file of at most `maxBytes` bytes into out. A larger file is
// refused by its size before any byte is read, so a file from a medium cannot
// make us hold more than we asked for; a file that turns out shorter than its
// size is a read failure rather than half a document. Out is unchanged unless
// Done.
BoundedRead readFileUpTo(const string& path, uint64_t maxBytes, string& out);

} // namespace Filesystem
} // namespace Common
