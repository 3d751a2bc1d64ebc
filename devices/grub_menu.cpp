/*
 * Turns an image's parsed SYSLINUX menu into the text of one GRUB submenu. imageSubmenu writes a
 * menuentry for each entry, either a kernel start or the explanation, and passes titles, paths and
 * arguments through quoted.
 */
#include "devices/grub_menu.h"

namespace Devices::GrubMenu {

namespace {

// How long an explanation stays before the menu comes back by itself.
constexpr const char* ExplanationSeconds = "60";

// Each word brings its own leading blank, so the result can directly follow a command and is empty
// for an empty list.
std::string words(const std::vector<std::string>& list) {
  std::string line;
  for (const std::string& word : list)
    line += " " + quoted(word);
  return line;
}

} // namespace

std::string quoted(const std::string& word) {
  std::string result = "'";
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f)
      continue;
    // Nothing can be escaped inside single quotes, so the word is closed, a quote added and the
    // word reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      result += "'\\''";
    else
      result += c;
  }
  return result + "'";
}

std::string imageSubmenu(const std::string& title, const SyslinuxMenu::Menu& menu, const StartsSigned& startsSigned,
                         const std::vector<std::string>& whyNot) {
  std::string text = "submenu " + quoted(title) + " {\n";
  // SYSLINUX starts the first entry of the default's label.
  for (size_t i = 0; i < menu.entries.size(); ++i)
    if (!menu.defaultLabel.empty() && menu.entries[i].label == menu.defaultLabel) {
      // GRUB counts entries from 0. Entries that cannot start are written too, so index i means
      // the same in both menus.
      text += "  set default=" + std::to_string(i) + "\n";
      break;
    }
  for (const SyslinuxMenu::Entry& entry : menu.entries) {
    text += "  menuentry " + quoted(entry.title) + " {\n";
    if (entry.start == SyslinuxMenu::Start::Linux && startsSigned(entry)) {
      text += "    linux " + quoted(entry.kernel) + words(entry.arguments) + "\n";
      if (!entry.initrds.empty())
        text += "    initrd" + words(entry.initrds) + "\n";
    } else {
      for (const std::string& line : whyNot)
        text += "    echo " + quoted(line) + "\n";
      text += std::string("    sleep --interruptible ") + ExplanationSeconds + "\n";
    }
    text += "  }\n";
  }
  return text + "}\n";
}

} // namespace Devices::GrubMenu
