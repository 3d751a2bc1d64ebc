/*
 * Builds paths on the key from the selected letter and asks the file layer what lies there. A
 * failed removal leaves its path and reason in bootStepFailure through failedAt; the questions
 * about the key only return an answer.
 */
#include "devices/target_key.h"

#include "devices/boot_menu_entry.h"
#include "platform/ascii.h"
#include "platform/system_error.h"

std::string TargetKey::keyPath(const std::string& name) const { return std::string(1, selectedLetter) + ":\\" + name; }

// Must run straight after the failing call, since a later system call may replace the error code.
// It returns false so that callers can return its result directly.
bool TargetKey::failedAt(const std::string& path) {
  const int code = Platform::lastSystemError();
  bootStepFailure = code ? path + ": " + Platform::systemErrorText(code) : path;
  return false;
}

bool TargetKey::HasBootMenuEntry(const std::string& directory) {
  std::string menu;
  // A menu that cannot be read says nothing of the folder: it is taken for
  // an image of the key, never for a leftover to remove.
  if (!platform_.files.readFile(keyPath(RootMenu), menu))
    return true;
  for (const auto& entry : Devices::BootMenuEntry::readMenu(menu).entries)
    if (Ascii::equalIgnoringCase(entry.directory.c_str(), directory.c_str()))
      return true;
  return false;
}

bool TargetKey::RemoveImageDirectory(const std::string& name) {
  // With an empty name keyPath gives the key's root, and the whole key would be removed.
  if (name.empty())
    return true;
  if (!platform_.files.removeTree(keyPath(name)))
    return failedAt(keyPath(name));
  return true;
}

bool TargetKey::IsMultiBootKey() {
  bool directory = false;
  return platform_.files.attributes(keyPath("nwmboot.cfg"), directory) && !directory;
}

bool TargetKey::HasImageDirectory(const std::string& name) {
  bool directory = false;
  return platform_.files.attributes(keyPath(name), directory) && directory;
}

uint32_t TargetKey::FreeSpaceMB() {
  uint64_t bytes = 0;
  if (!platform_.files.freeBytesToCaller(keyPath(""), bytes))
    return 0;
  // Rounds down to whole MB: 1,572,864 bytes give 1. A failed query also gives 0.
  return static_cast<uint32_t>(bytes >> 20);
}
