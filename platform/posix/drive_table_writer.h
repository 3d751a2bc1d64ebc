#pragma once
// Writing the program's own drive table, one file or link per entry, named
// after the letter as README's "Drive letters on Linux" gives.

#include <string>

namespace Platform {

// The path of a letter's entry: `suffix` ":" for its directory, "::" for its
// device, ":type", ":label", ":key".
std::string tableEntry(const std::string& table, char letter, const char* suffix);

// Replaces the entry with a link to `target`.
void writeTableLink(const std::string& path, const std::string& target);
// Replaces the entry with the text and a line end.
void writeTableText(const std::string& path, const std::string& text);
// The label of the FAT volume on `node` as the letter's label; none when the
// volume has none.
void writeTableLabel(const std::string& table, char letter, const std::string& node);

} // namespace Platform
