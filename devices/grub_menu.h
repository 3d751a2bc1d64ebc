#pragma once
// The GRUB menu text of an image's entries, carried over from its SYSLINUX
// menu for a boot with Secure Boot on, where only signed kernels start.
// Every value written comes from the image's files, so each goes in as one
// quoted word: nothing an image says can become a command of the menu.

#include "devices/syslinux_menu.h"

#include <functional>
#include <string>
#include <vector>

namespace Devices::GrubMenu {

// `word` as GRUB reads it back unchanged: in single quotes, a quote within
// it as '\''. Control characters, which no title or path needs and which
// could end the line, are left out.
std::string quoted(const std::string& word);

// Whether an entry's kernel starts with Secure Boot on (its signature is
// one the firmware and shim trust), asked for the Linux entries only.
using StartsSigned = std::function<bool(const SyslinuxMenu::Entry&)>;

// One image as a submenu titled `title`, an entry for each of its menu's:
// a Linux entry whose kernel `startsSigned` accepts starts it, with its RAM
// disks and command line; every other one shows `whyNot` (a line each) and
// goes back to the menu after a minute, or at a key.
std::string imageSubmenu(const std::string& title, const SyslinuxMenu::Menu& menu, const StartsSigned& startsSigned,
                         const std::vector<std::string>& whyNot);

} // namespace Devices::GrubMenu
