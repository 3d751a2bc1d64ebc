// Reads a boot menu made of arbitrary bytes (every file it includes is the
// same bytes) and writes its entries as a GRUB submenu. Whatever the bytes:
// every path it would start stays on the key, and the GRUB text has exactly
// the lines its entries make, so no value broke out of its line.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/grub_menu.h"
#include "devices/syslinux_menu.h"

namespace {

bool onKey(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find("/../") != std::string::npos ||
      path.compare(path.size() - std::min<size_t>(path.size(), 3), 3, "/..") == 0)
    return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f)
      return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  using namespace Devices;
  const SyslinuxMenu::Menu menu = SyslinuxMenu::read("/menu.cfg", "/", [&](const std::string&, std::string& text) {
    text = bytes;
    return true;
  });
  size_t lines = 2; // the submenu's first and last
  for (const SyslinuxMenu::Entry& entry : menu.entries) {
    if (entry.start != SyslinuxMenu::Start::Linux) {
      lines += 5; // menuentry, two lines of why, the pause, the end
      continue;
    }
    if (!onKey(entry.kernel))
      std::abort();
    for (const std::string& initrd : entry.initrds)
      if (!onKey(initrd))
        std::abort();
    lines += entry.initrds.empty() ? 3 : 4;
  }
  // The default, when one of the entries is it, is one line.
  for (const SyslinuxMenu::Entry& entry : menu.entries)
    if (!menu.defaultLabel.empty() && entry.label == menu.defaultLabel) {
      ++lines;
      break;
    }
  const std::string text = GrubMenu::imageSubmenu(
      bytes.substr(0, 64), menu, [](const SyslinuxMenu::Entry&) { return true; }, {"why", "what to do"});
  size_t newlines = 0;
  for (char c : text)
    newlines += c == '\n';
  if (newlines != lines)
    std::abort();
  return 0;
}
