// The format/copy page names the key it is about to write: the one chosen
// on the select-media page, by letter and size, with its label and its
// disk's vendor and model where the system knows them.
#include "tests/wizard/wizard_bench.h"

#include <gtest/gtest.h>

#include "devices/disk_instance_name.h"
#include "devices/drive_enumeration.h"

namespace {

using WizardBench::Machine;

// The key line on the format/copy page once the key of `letter` and
// `sizeMB` is chosen, with an image as the source.
std::string keyLineFor(Machine& m, char letter, uint32_t sizeMB) {
  m.toSelectMedia(CreateKey);
  m.chooseImage("transfer_alpha.iso");
  m.host().choose(Control::KeyList, std::string(1, letter) + ": (" + std::to_string(sizeMB) + " MB)");
  m.host().next();
  EXPECT_EQ(m.sheet->CurrentPage(), Page::FormatCopy);
  return m.host().page(Page::FormatCopy).text(Control::KeyLine);
}

} // namespace

// A table of keys: with and without a label, with the vendor, the model,
// both or neither in the disk list, in both languages. The second key is
// listed after the first, so the line must come from the choice, not from
// the last key the list looked at.
TEST(FormatPage, NamesTheChosenKey) {
  struct Case {
    const char* name;
    bool japanese;
    bool second;           // K:, listed after the test's first key, is chosen
    const char* label;     // K:'s label (the drive table's; Windows keeps its own)
    const char* diskEntry; // K:'s entry in the disk list
    const char* expected;  // %c stands for the letter, %L for the label the system reports
  } cases[] = {
      {"first key, vendor and model", false, false, "RESCUE", "USBSTOR\\Disk&Ven_Maker&Prod_Stick\\0002",
       "Target USB key: %c: (7680 MB), Key Stick"},
      {"labelled, model only", false, true, "RESCUE", "USBSTOR\\Disk&Ven_&Prod_Flash_Disk&Rev_1.00\\0002",
       "Target USB key: %c: (2048 MB)%L, Flash Disk"},
      {"no label, padded vendor only", false, true, "", "USBSTOR\\Disk&Ven_Generic___&Prod_\\0002",
       "Target USB key: %c: (2048 MB), Generic"},
      {"nothing but letter and size", false, true, "", "USBSTOR\\0002", "Target USB key: %c: (2048 MB)"},
      {"Japanese, labelled", true, true, "RESCUE", "USBSTOR\\Disk&Ven_Maker&Prod_Stick\\0002",
       "ターゲットUSBキー: %c: (2048 MB)%L、Maker Stick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    if (c.japanese)
      m.hostObject = std::make_unique<TestSupport::MemoryWizardHost>(UiLanguage::Japanese);
    TestSupport::TestDrive second(m.key, 'K', "removable", c.label);
    m.addKey(second, 2048);
    m.system.diskList.values["1"] = std::string(c.diskEntry) + '\0';
    const char letter = c.second ? second.letter() : m.keyLetter;
    const uint32_t sizeMB = c.second ? 2048 : m.keySize();
    std::string expected = c.expected;
    expected.replace(expected.find("%c"), 2, 1, letter);
    if (const size_t at = expected.find("%L"); at != std::string::npos) {
      // The system reports the label; natively the drive table says it.
      const std::string label = Devices::VolumeName(letter);
#ifndef _WIN32
      EXPECT_EQ(label, c.label);
#endif
      std::string shown;
      if (!label.empty())
        shown = c.japanese ? "、ラベル「" + label + "」" : ", label \"" + label + "\"";
      expected.replace(at, 2, shown);
    }
    EXPECT_EQ(keyLineFor(m, letter, sizeMB), expected);
  }
}

// The disk list's device part read back as names: the list writes spaces as
// underscores and may pad a vendor with them; what is missing stays out.
TEST(FormatPage, DiskNameFromTheDiskList) {
  const std::pair<std::string, std::string> cases[] = {
      {"USBSTOR\\Disk&Ven_SanKey&Prod_Cruiser_Blade&Rev_1.00\\4C530001", "SanKey Cruiser Blade"},
      {"USBSTOR\\Disk&Ven_Generic_&Prod_Flash__Disk_\\sdb", "Generic Flash Disk"},
      {std::string("USBSTOR\\Disk&Ven_Maker&Prod_Stick\\0001") + '\0' + "after the end", "Maker Stick"},
      {"USBSTOR\\Disk&Ven_&Prod_Stick\\0001", "Stick"},
      {"USBSTOR\\Disk&Ven_Maker\\0001", "Maker"},
      {"USBSTOR\\Disk&Rev_1.00&XProd_Fake\\0001", ""},
      {"USBSTOR\\Other\\Prod_Stick", ""},
      {"USBSTOR", ""},
      {"", ""},
  };
  for (const auto& [entry, name] : cases)
    EXPECT_EQ(Devices::diskNameOfInstance(entry), name) << entry;
}

// A key above 32999 MB is written only after the person says Yes to a
// question naming it; No leaves the page as it was with nothing written,
// and a key up to 32999 MB is never asked about.
TEST(FormatPage, AsksOnceMoreBeforeAKeyAbove32999Megabytes) {
  struct Case {
    const char* name;
    bool japanese;
    uint32_t sizeMB;
    MessageAnswer answer;
    const char* question; // %c stands for the letter; empty for none
  } cases[] = {
      {"declined", false, 65536, MessageAnswer::No,
       "The selected USB disk %c: (65536 MB, Key Stick) is larger than 32999 MB.  A disk this large may be an "
       "external hard disk rather than a USB key.  Everything on it will be erased.  Are you sure you want to use "
       "this disk?"},
      {"confirmed in Japanese", true, 65536, MessageAnswer::Yes,
       "選択したUSBディスク %c: (65536 MB、Key Stick) は 32999 MB より大きいディスクです。  このように大きいディスク"
       "は、USBキーではなく外付けハードディスクである可能性があります。  ディスク上のすべてのデータは消去されます。  "
       "このディスクを使用してもよろしいですか？"},
      {"as before up to 32999 MB", false, 32999, MessageAnswer::No, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m(c.sizeMB);
    if (c.japanese)
      m.hostObject = std::make_unique<TestSupport::MemoryWizardHost>(UiLanguage::Japanese);
    std::vector<std::string> asked;
    m.host().answer = [&](const TestSupport::ShownMessage& shown) {
      if (shown.buttons != MessageButtons::YesNo)
        return shown.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
      asked.push_back(shown.text);
      return c.answer;
    };
    keyLineFor(m, m.keyLetter, c.sizeMB);
    m.host().next();
    std::string expected = c.question;
    if (!expected.empty()) {
      expected.replace(expected.find("%c"), 2, 1, m.keyLetter);
      EXPECT_EQ(asked, std::vector<std::string>{expected});
    } else {
      EXPECT_TRUE(asked.empty());
    }
    const bool goesOn = expected.empty() || c.answer == MessageAnswer::Yes;
    EXPECT_EQ(m.sheet->CurrentPage(), goesOn ? Page::Complete : Page::FormatCopy);
    EXPECT_EQ(m.system.format.calls.size(), goesOn ? 1u : 0u);
  }
}
