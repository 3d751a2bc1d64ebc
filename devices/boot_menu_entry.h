#pragma once
// The root menu's entry of one image on a key made for several: written when
// the image is added, and read back from the key when a UEFI path is made
// for the images a key already holds, or when an add asks whether the image
// is on the key. One shape, so that what is read is what was written.
//
//   LABEL dir
//   MENU LABEL title
//   KERNEL vesamenu.c32
//   APPEND dir/file.cfg mainmenu.cfg
//
// A key's menu is outside input by the time it is read back: anyone may
// have written to it. Only an APPEND line that names the image's folder and
// menu file as plain names is taken for an entry.

#include <string>
#include <vector>

namespace Devices::BootMenuEntry {

// What the root's menu leads back to from an image's own menu.
constexpr const char* MainMenuFile = "mainmenu.cfg";

// The entry's lines, each ended by a line feed and the first led by an
// empty line. The values go in as they are.
std::string entryText(const std::string& directory, const std::string& title, const std::string& configFile);
// The block that makes the entry of `directory` the default after `timeout`.
std::string defaultText(const std::string& directory, const std::string& timeout);

// A text's lines, whichever of CR LF, LF or CR alone ends them: a menu's,
// and what a program started for the key wrote.
std::vector<std::string> lines(const std::string& menu);

enum class Reading {
  NotAnEntry, // some other line: left alone
  Entry,      // an entry's APPEND line with plain names
  Refused,    // shaped as an entry's, but its names would lead elsewhere
};

// Reads one line. For an Entry, `directory` and `configFile` are its names.
Reading readLine(const std::string& line, std::string& directory, std::string& configFile);

// The entries of a whole menu, in order, and the lines refused as above.
struct MenuEntries {
  struct Entry {
    std::string directory;
    std::string configFile;
  };
  std::vector<Entry> entries;
  std::vector<std::string> refused;
};
MenuEntries readMenu(const std::string& menu);

} // namespace Devices::BootMenuEntry
