// The select-media page's lists, rescans, source switch and file browser.
#include "tests/wizard/wizard_bench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using WizardBench::Machine;

std::vector<std::string> entries(TestSupport::MemoryControls& page, int32_t list) { return page.at(list).entries; }

} // namespace

// Keys of 401 to 32999 MB are offered, smaller and larger fixed ones not; a
// key put in later appears on "Rescan Target", with the first entry
// selected.
TEST(SelectMediaPage, KeyListOffersKeysOfUsableSize) {
  const Platform::KeyDiskTraits fixed{false, false};
  Machine m(401);
  m.addKey('P', 400);
  m.addKey('Q', 32999, fixed);
  m.addKey('R', 33000, fixed);
  m.toSelectMedia(CreateKey);
  TestSupport::MemoryControls& page = m.host().page(Page::SelectMedia);
  const std::string first = std::string(1, m.keyLetter) + ": (401 MB)";
  EXPECT_EQ(entries(page, Control::KeyList), (std::vector<std::string>{first, "Q: (32999 MB)"}));
  EXPECT_EQ(page.selection(Control::KeyList), 0);
  m.host().choose(Control::KeyList, "Q: (32999 MB)");

  m.addKey('S', 2048);
  m.host().click(Control::RescanTarget);
  EXPECT_EQ(entries(page, Control::KeyList), (std::vector<std::string>{first, "Q: (32999 MB)", "S: (2048 MB)"}));
  EXPECT_EQ(page.selection(Control::KeyList), 0);
  EXPECT_EQ(m.host().busy, 0);
}

// Listing the keys measures them without touching the key the wizard has
// selected: no device is left open and a selected key keeps its handles,
// letter and size.
TEST(SelectMediaPage, ListingTheKeysLeavesTheSelectedKeyAsItWas) {
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    Machine m(401);
    m.addKey('Q', 2048);
    m.toSelectMedia(CreateKey);
    TargetKey& key = m.sheet->targetKey;
    if (selected)
      key.Open('Q');
    const auto handles = m.system.devices.openHandles;
    const char letter = key.selectedLetter;
    const uint32_t size = key.SizeMB();
    m.host().click(Control::RescanTarget);
    EXPECT_EQ(entries(m.host().page(Page::SelectMedia), Control::KeyList),
              (std::vector<std::string>{std::string(1, m.keyLetter) + ": (401 MB)", "Q: (2048 MB)"}));
    EXPECT_EQ(m.system.devices.openHandles, handles);
    EXPECT_EQ(key.selectedLetter, letter);
    EXPECT_EQ(key.SizeMB(), size);
  }
}

// Above 32999 MB only removable media that holds nothing of the running
// system is a key, up to 2 TiB; a disk that does not say what it is stays
// out.
TEST(SelectMediaPage, KeysAbove32999MegabytesOnlyOnRemovableMedia) {
  const Platform::KeyDiskTraits removable{true, false}, fixed{false, false}, systemDisk{true, true};
  const uint32_t largest = 2u * 1024 * 1024;
  struct Case {
    char letter;
    uint32_t sizeMB;
    std::optional<Platform::KeyDiskTraits> traits;
    bool offered;
  } cases[] = {
      {'Q', 32999, fixed, true},            // as every key up to 32999 MB
      {'R', 33000, fixed, false},           // a USB hard disk
      {'S', 65536, removable, true},        // a key of today
      {'T', 65536, systemDisk, false},      // holds the running system
      {'U', 2861022, removable, false},     // 3 TB
      {'V', largest, removable, true},      // 2 TiB
      {'W', largest + 1, removable, false}, // a MB above 2 TiB
      {'X', 65536, std::nullopt, false},    // says nothing of itself
      {'Y', 32999, std::nullopt, true},
  };
  Machine m;
  std::vector<std::string> expected = {std::string(1, m.keyLetter) + ": (7680 MB)"};
  for (const Case& c : cases) {
    m.addKey(c.letter, c.sizeMB, c.traits);
    if (c.offered)
      expected.push_back(std::string(1, c.letter) + ": (" + std::to_string(c.sizeMB) + " MB)");
  }
  // The list is in letter order.
  std::sort(expected.begin(), expected.end());
  m.toSelectMedia(CreateKey);
  EXPECT_EQ(entries(m.host().page(Page::SelectMedia), Control::KeyList), expected);
}

// Choosing the file source disables the drive list and its rescan and
// enables the path and the browser; the key list stays usable. The browser
// starts in the current directory and a cancelled one changes nothing.
TEST(SelectMediaPage, SourceSwitchAndFileBrowser) {
  Machine m;
  m.toSelectMedia(CreateKey);
  TestSupport::MemoryControls& page = m.host().page(Page::SelectMedia);
  auto enabled = [&](std::initializer_list<int32_t> controls) {
    std::string states;
    for (int32_t control : controls)
      states += page.at(control).enabled ? '1' : '0';
    return states;
  };
  const auto drivePart = {Control::DriveLabel, Control::DriveList, Control::RescanSource};
  const auto filePart = {Control::FileLabel, Control::ImagePath, Control::Browse};
  const auto keyPart = {Control::KeyList, Control::RescanTarget};
  EXPECT_TRUE(page.checked(Control::DriveSource));
  EXPECT_EQ(enabled(drivePart) + enabled(filePart) + enabled(keyPart), "111000"
                                                                       "11");

  m.host().click(Control::FileSource);
  EXPECT_FALSE(page.checked(Control::DriveSource));
  EXPECT_EQ(enabled(drivePart) + enabled(filePart) + enabled(keyPart), "000111"
                                                                       "11");

  m.host().type(Control::ImagePath, "typed.iso");
  m.host().click(Control::Browse);
  EXPECT_EQ(page.text(Control::ImagePath), "typed.iso");
  EXPECT_EQ(m.host().lastBrowse.filter, "*.iso|*.iso||");
  EXPECT_EQ(m.host().lastBrowse.defaultExtension, ".iso");
  EXPECT_FALSE(m.host().lastBrowse.initialDirectory.empty());
  m.host().browseAnswer = "C:\\images\\chosen.iso";
  m.host().click(Control::Browse);
  EXPECT_EQ(page.text(Control::ImagePath), "C:\\images\\chosen.iso");

  m.host().click(Control::DriveSource);
  EXPECT_EQ(enabled(drivePart) + enabled(filePart) + enabled(keyPart), "111000"
                                                                       "11");
}

#ifndef _WIN32
// CD/DVD drives are listed with their labels, empty for one without a disc;
// the last one holding a supported disc is preselected, and a drive whose
// disc is not supported stops the checks with 107 although it is selected.
TEST(SelectMediaPage, DriveListAndItsPreselection) {
  Machine m;
  TestSupport::TestDrive plain(m.key, 'D', "cdrom", "PLAIN");
  TestSupport::TestDrive first(m.key, 'F', "cdrom", "FIRST");
  TestSupport::TestDrive later(m.key, 'G', "cdrom", "LATER");
  TestSupport::TestDrive fixed(m.key, 'H', "fixed", "DATA");
  for (TestSupport::TestDrive* disc : {&first, &later, &fixed})
    disc->write("/usb/usbcreator.xml", "<cd_definition/>");
  plain.write("/readme.txt", "no definition here");
  m.toSelectMedia(CreateKey);
  TestSupport::MemoryControls& page = m.host().page(Page::SelectMedia);
  EXPECT_EQ(entries(page, Control::DriveList), (std::vector<std::string>{"D: PLAIN", "F: FIRST", "G: LATER"}));
  EXPECT_EQ(page.listEntry(Control::DriveList, page.selection(Control::DriveList)), "G: LATER");

  m.host().choose(Control::DriveList, "D: PLAIN");
  m.host().next();
  EXPECT_EQ(m.host().messageTexts(),
            std::vector<std::string>{
                "A valid CD/DVD was not selected.  Please insert a valid CD/DVD and press the Rescan Source button."});
  EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
}
#endif
