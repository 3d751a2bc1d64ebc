/*
 * Writes the entries of a drive table directory, whose paths tableEntry builds from a lower-cased
 * letter and a suffix: table "/t", 'F' and ":label" give "/t/f:label". File errors are not
 * reported to the caller.
 */
#include "platform/posix/drive_table_writer.h"

#include "platform/ascii.h"
#include "platform/posix/volume_label.h"

#include <filesystem>
#include <fstream>

namespace Platform {

namespace fs = std::filesystem;

std::string tableEntry(const std::string& table, char letter, const char* suffix) {
  return table + "/" + std::string(1, Ascii::toLower(letter)) + suffix;
}

void writeTableLink(const std::string& path, const std::string& target) {
  std::error_code error;
  // create_symlink fails on an existing name, so the old entry goes first.
  fs::remove(path, error);
  fs::create_symlink(target, path, error);
}

void writeTableText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text << "\n";
}

void writeTableLabel(const std::string& table, char letter, const std::string& node) {
  std::string label;
  std::string path = tableEntry(table, letter, ":label");
  if (readVolumeLabel(node, label)) {
    writeTableText(path, label);
  } else {
    std::error_code error;
    // Without this, a label from an earlier volume would remain under the letter.
    fs::remove(path, error);
  }
}

} // namespace Platform
