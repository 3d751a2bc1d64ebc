/*
 * Tests the way from a SYSLINUX menu to a GRUB one: the reader turns config text into entries with
 * a start kind, title, kernel, initrds and arguments, and the writer turns those entries into one
 * submenu. The reader gets its files through a callback, so a map stands for the key and no disk
 * is needed. Text from an image's menu ends up in a script that GRUB runs, so much of the checking
 * is about quoting and about paths that try to leave the key.
 */
#include "devices/grub_menu.h"
#include "devices/syslinux_menu.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using Devices::SyslinuxMenu::Entry;
using Devices::SyslinuxMenu::Menu;
using Devices::SyslinuxMenu::Start;

// The key's files, by their path from its root.
using KeyFiles = std::map<std::string, std::string>;

// The "/" is the folder that relative paths start from, even though the config lies in /img1:
// "img1/linux" becomes "/img1/linux". A path that is not in the map makes the callback return
// false, which the reader reports in unreadIncludes.
Menu readMenu(const KeyFiles& files, const std::string& config = "/img1/isolinux.cfg") {
  return Devices::SyslinuxMenu::read(config, "/", [&](const std::string& path, std::string& text) {
    const auto found = files.find(path);
    if (found == files.end())
      return false;
    text = found->second;
    return true;
  });
}

// What one label must turn into. For a start other than Linux the cases expect kernel, initrds and
// arguments to be empty, even where the label had an APPEND line or a refused path.
struct EntryCase {
  const char* what;
  std::string config;
  Start start;
  std::string title;
  std::string kernel;
  std::vector<std::string> initrds;
  std::vector<std::string> arguments;
};

TEST(SyslinuxMenu, EachEntryAsSyslinuxWouldStartIt) {
  const std::vector<EntryCase> cases = {
      {"kernel, initrd= and a command line, the hot key's mark left out of the title",
       "LABEL live\n  MENU LABEL ^Start the system\n  KERNEL /img1/casper/vmlinuz\n"
       "  APPEND initrd=/img1/casper/initrd boot=casper quiet ---\n",
       Start::Linux, "Start the system", "/img1/casper/vmlinuz", {"/img1/casper/initrd"},
       {"boot=casper", "quiet", "---"}},
      {"keywords in any case, CR LF lines, relative paths from the root menu's folder, INITRD lists",
       "label install\r\nlinux img1/linux\r\ninitrd img1/a.gz,img1/./b.gz\r\nappend vga=788\r\n",
       Start::Linux, "install", "/img1/linux", {"/img1/a.gz", "/img1/b.gz"}, {"vga=788"}},
      {"LINUX starts a kernel whatever its name; a quoted value is one word",
       "LABEL x\nLINUX /img1/kernel.img\nAPPEND root=\"LABEL=two words\" ro\n", Start::Linux, "x",
       "/img1/kernel.img", {}, {"root=\"LABEL=two words\"", "ro"}},
      {"a label without APPEND takes the menu's global one", "APPEND quiet splash\nLABEL g\nKERNEL /vmlinuz\n",
       Start::Linux, "g", "/vmlinuz", {}, {"quiet", "splash"}},
      {"APPEND - leaves the command line empty", "APPEND quiet\nLABEL g\nKERNEL /vmlinuz\nAPPEND -\n", Start::Linux,
       "g", "/vmlinuz", {}, {}},
      {"a menu module", "LABEL m\nKERNEL vesamenu.c32\nAPPEND other.cfg\n", Start::Module, "m", "", {}, {}},
      {"a COM32 keyword", "LABEL hd\nCOM32 chain.c32\nAPPEND hd0\n", Start::Module, "hd", "", {}, {}},
      {"a boot sector by its name", "LABEL dos\nKERNEL /img1/boot.bss\n", Start::Module, "dos", "", {}, {}},
      {"the next disk", "LABEL local\nLOCALBOOT 0\n", Start::LocalBoot, "local", "", {}, {}},
      {"nothing to start", "LABEL empty\nMENU LABEL Nothing\n", Start::NoKernel, "Nothing", "", {}, {}},
      {"a kernel above the key's root", "LABEL up\nKERNEL /img1/../../etc/k\n", Start::OutsideKey, "up", "", {}, {}},
      {"an initrd above the key's root", "LABEL up\nKERNEL /k\nAPPEND initrd=../r.gz\n", Start::OutsideKey, "up", "",
       {}, {}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Menu menu = readMenu({{"/img1/isolinux.cfg", c.config}});
    // Has to stop the case here: entries[0] below would be out of range if the config gave no
    // entry.
    ASSERT_EQ(menu.entries.size(), 1u);
    const Entry& e = menu.entries[0];
    EXPECT_EQ(e.start, c.start);
    EXPECT_EQ(e.title, c.title);
    EXPECT_EQ(e.kernel, c.kernel);
    EXPECT_EQ(e.initrds, c.initrds);
    EXPECT_EQ(e.arguments, c.arguments);
  }
}

// Entries come in the order the includes are met: "a" from menu.cfg, then "b" from more.cfg. The
// label inside TEXT HELP is help text and adds no entry, and its KERNEL line must not replace the
// one of "a".
TEST(SyslinuxMenu, IncludesHelpTextAndTheDefault) {
  const KeyFiles files = {
      {"/img1/isolinux.cfg", "DEFAULT vesamenu.c32\nINCLUDE /img1/menu.cfg\nMENU INCLUDE img1/more.cfg Title\n"
                             "INCLUDE /img1/missing.cfg\nINCLUDE /img1/loop.cfg\n"},
      {"/img1/menu.cfg", "LABEL a\nKERNEL /a\nTEXT HELP\nLABEL not-an-entry\nKERNEL /b\nENDTEXT\n"},
      {"/img1/more.cfg", "LABEL b\nMENU DEFAULT\nKERNEL /b\n"},
      {"/img1/loop.cfg", "INCLUDE /img1/loop.cfg\n"},
  };
  const Menu menu = readMenu(files);
  ASSERT_EQ(menu.entries.size(), 2u);
  EXPECT_EQ(menu.entries[0].label, "a");
  EXPECT_EQ(menu.entries[1].label, "b");
  // DEFAULT named a module, which is no entry; MENU DEFAULT then chose one.
  EXPECT_EQ(menu.defaultLabel, "b");
  ASSERT_EQ(menu.unreadIncludes.size(), 2u);
  EXPECT_EQ(menu.unreadIncludes[0], "/img1/missing.cfg");
  EXPECT_EQ(menu.unreadIncludes[1], "/img1/loop.cfg"); // the one past the depth
  // The first config is treated like an include: when it can't be read, its own path is listed.
  EXPECT_EQ(readMenu(files, "/nothing.cfg").unreadIncludes, std::vector<std::string>{"/nothing.cfg"});
  // A menu that includes itself twice is read a bounded number of times,
  // not once for each of the 2^16 ways down.
  const Menu twice = readMenu({{"/img1/isolinux.cfg", "LABEL t\nKERNEL /t\nINCLUDE /img1/isolinux.cfg\n"
                                                      "INCLUDE /img1/isolinux.cfg\n"}});
  // Each read of the file adds one entry, so 128 entries mean 128 reads. Entries with the same
  // label are kept side by side, not merged.
  EXPECT_EQ(twice.entries.size(), 128u);
  EXPECT_FALSE(twice.unreadIncludes.empty());
}

// An empty result means that the path is refused. An absolute path ignores the folder, and doubled
// slashes, "." and a final slash drop out. "img1/../a" is refused even though it would end up
// inside the key, as are the bare root and a path with a line break.
TEST(SyslinuxMenu, KeyPaths) {
  using Devices::SyslinuxMenu::keyPath;
  EXPECT_EQ(keyPath("a/b", "/img1"), "/img1/a/b");
  EXPECT_EQ(keyPath("/a//./b/", "/img1"), "/a/b");
  EXPECT_EQ(keyPath("img1/../a", "/"), "");
  EXPECT_EQ(keyPath("", "/"), "");
  EXPECT_EQ(keyPath("/", "/"), "");
  EXPECT_EQ(keyPath("a\nb", "/"), "");
}

// Inside single quotes GRUB expands nothing, so $x and the semicolon stay plain text. A quote in
// the word closes the quoting, adds an escaped quote and opens it again; control characters such
// as the line break and \x7f are dropped.
TEST(GrubMenu, QuotedWordsCannotLeaveTheirQuotes) {
  EXPECT_EQ(Devices::GrubMenu::quoted("plain"), "'plain'");
  EXPECT_EQ(Devices::GrubMenu::quoted("it's $x; reboot"), "'it'\\''s $x; reboot'");
  EXPECT_EQ(Devices::GrubMenu::quoted("a\nb\x7f"), "'ab'");
}

// The menu as GRUB's own parser reads it: each entry one command, nothing an
// image's menu says turned into a command of ours.
TEST(GrubMenu, AnImageAsOneSubmenuThatGrubReads) {
  // The title holds a quote and a brace, and the command line a substitution and a halt between
  // semicolons: each could end an entry or run as a command if it were written unquoted.
  const Menu menu = readMenu({{"/img1/isolinux.cfg",
                               "DEFAULT live\nLABEL chain\nCOM32 chain.c32\n"
                               "LABEL live\nMENU LABEL Live ' }\nreboot\nKERNEL /img1/vmlinuz\n"
                               "APPEND initrd=/img1/initrd.gz boot=live $(x) ';halt;'\n"
                               "LABEL unsigned\nKERNEL /img1/other\n"}});
  // The callback decides which kernels may start. It accepts only the one of "live"; the other two
  // entries get the given lines and a wait in place of a linux command.
  const std::string text = Devices::GrubMenu::imageSubmenu(
      "Image's title", menu, [](const Entry& e) { return e.kernel == "/img1/vmlinuz"; },
      {"Starts only with Secure Boot off.", "Press a key."});
  // The default is an index counted from 0: "live" comes second, so it is 1. The initrd leaves the
  // command line and gets a line of its own, while each remaining argument is quoted by itself.
  EXPECT_EQ(text, "submenu 'Image'\\''s title' {\n"
                  "  set default=1\n"
                  "  menuentry 'chain' {\n"
                  "    echo 'Starts only with Secure Boot off.'\n"
                  "    echo 'Press a key.'\n"
                  "    sleep --interruptible 60\n"
                  "  }\n"
                  "  menuentry 'Live '\\'' }' {\n"
                  "    linux '/img1/vmlinuz' 'boot=live' '$(x)' ''\\'';halt;'\\'''\n"
                  "    initrd '/img1/initrd.gz'\n"
                  "  }\n"
                  "  menuentry 'unsigned' {\n"
                  "    echo 'Starts only with Secure Boot off.'\n"
                  "    echo 'Press a key.'\n"
                  "    sleep --interruptible 60\n"
                  "  }\n"
                  "}\n");
  // "reboot" on its own line of the image's menu is no keyword: left out.
#ifndef _WIN32 // GRUB's checker is a Linux program
  TestSupport::TempDir dir;
  dir.write("grub.cfg", text);
  // The exact text above shows what is written; this shows that GRUB's grammar accepts it, with
  // status 0 for a script that parses.
  const std::string check = "grub-script-check " + dir.str() + "/grub.cfg";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
#endif
}

} // namespace
