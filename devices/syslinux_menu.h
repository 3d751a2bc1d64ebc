#pragma once
// What an image's own boot menu (its SYSLINUX configuration) would start,
// read so that another boot loader can offer the same entries. The reader is
// strict: it understands the lines that say which kernel starts with which
// initial RAM disks and command line, and marks every entry it cannot carry
// over (a menu module, a boot sector, a path that leaves the key) as one that
// only SYSLINUX itself can start. An image's files are outside input: nothing
// read here is ever run or followed outside the key.
//
// Understood, as SYSLINUX reads them (keywords in any letter case):
//   LABEL, MENU LABEL, KERNEL, LINUX, APPEND (its initrd=), INITRD, INCLUDE,
//   MENU INCLUDE, DEFAULT, LOCALBOOT and the non-Linux kernel keywords
//   (COM32, COMBOOT, BOOT, BSS, PXE, FDIMAGE, CONFIG); TEXT HELP blocks are
//   skipped; every other line is a menu's look and is left alone.

#include <functional>
#include <string>
#include <vector>

namespace Devices::SyslinuxMenu {

// Why an entry cannot be started by anything but SYSLINUX.
enum class Start {
  Linux,       // a Linux kernel with its RAM disks: can be carried over
  NoKernel,    // the entry names nothing to start
  Module,      // a menu module, COMBOOT program, boot sector or disk image
  LocalBoot,   // the next disk
  OutsideKey,  // a path that climbs out of the key (".."), or is empty
};

struct Entry {
  std::string label;
  std::string title; // the MENU LABEL without its hot-key marks, else the label
  Start start = Start::NoKernel;
  // Paths from the key's root, each beginning with '/'.
  std::string kernel;
  std::vector<std::string> initrds;
  // The kernel's command line, word by word, without its initrd= words.
  std::vector<std::string> arguments;
};

struct Menu {
  std::vector<Entry> entries;
  std::string defaultLabel; // "" when DEFAULT names no entry of the menu
  // Files the menu includes that could not be read, or that include
  // themselves too deep.
  std::vector<std::string> unreadIncludes;
};

// Reads one file of the key, by its path from the key's root ("/a/b.cfg").
using ReadFile = std::function<bool(const std::string& keyPath, std::string& text)>;

// Reads the menu `configPath` (a path from the key's root) and the menus it
// includes. Relative paths inside resolve against `workingDirectory`, the
// folder SYSLINUX starts in ("/" on our keys: the root menu's folder).
Menu read(const std::string& configPath, const std::string& workingDirectory, const ReadFile& readFile);

// A path as SYSLINUX resolves it, from the key's root and beginning with
// '/', or "" when it is empty or climbs out of the key.
std::string keyPath(const std::string& path, const std::string& workingDirectory);

} // namespace Devices::SyslinuxMenu
