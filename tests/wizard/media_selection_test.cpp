// The select-media page's checks, in their order: each stop shows its
// message, exactly, and keeps the user on the page; a selection that passes
// every check goes on to the format/copy page.
#include "tests/wizard/wizard_bench.h"

#include "platform/system_error.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using WizardBench::Machine;

// The image's own definition with one part changed, as an override file.
std::string selectDefinition(const std::string& changes) {
  std::string xml = "<cd_definition>\n"
                    "  <name><name_xlate lang=\"en\">Select Test</name_xlate></name>\n"
                    "  <version>3.0</version>\n"
                    "  <product_id>tarnwick-wizard-select</product_id>\n";
  if (changes.find("min_key_size") == std::string::npos && changes.find("NO-MIN") == std::string::npos)
    xml += "  <min_key_size size_MB=\"1000\" display_size=\"1 GB\"/>\n";
  if (changes.find("multiboot_support") == std::string::npos)
    xml += "  <multiboot_support>yes</multiboot_support>\n";
  if (changes.find("multiboot_directory") == std::string::npos)
    xml += "  <multiboot_directory>imgS</multiboot_directory>\n";
  if (changes.find("NO-COMMANDS") == std::string::npos)
    xml += "  <filesystem_commands/>\n";
  if (changes.find('<') != std::string::npos)
    xml += "  " + changes + "\n";
  return xml + "</cd_definition>\n";
}

struct Case {
  const char* what;
  TaskMode task;
  uint32_t keyMB;
  std::function<void(Machine&)> prepare;
  // The message shown, given the key's letter; empty when every check passes.
  std::function<std::string(char)> message;
};

auto image(const char* fixture, const std::string& changes = "") {
  return [fixture, changes](Machine& m) {
    if (!changes.empty())
      m.overrideDefinition("tarnwick-wizard-select", selectDefinition(changes));
    m.chooseImage(fixture);
  };
}
auto text(const std::string& message) {
  return [message](char) { return message; };
}
auto passes() {
  return [](char) { return std::string(); };
}

const std::string notFromImage = "This CD/DVD does not support USB Key creation from an ISO file.  Please use "
                                 "physical CD/DVD media to create the USB Key.";

} // namespace

TEST(MediaSelection, ChecksInOrderWithTheirMessages) {
  const Case cases[] = {
      {"no CD/DVD drive selected", CreateKey, 7680,
       [](Machine& m) { m.host().current().select(Control::DriveList, -1); },
       text("A valid CD/DVD was not selected.  Please insert a valid CD/DVD and press the Rescan Source button.")},
      {"image chosen with an empty path", CreateKey, 7680, [](Machine& m) { m.host().click(Control::FileSource); },
       text("Please specify the filename of the CD/DVD ISO image to be transfer to the USB key.")},
      {"image file missing", CreateKey, 7680, image("missing.iso"),
       text("An error occurred trying to read the ISO file.  [0x2] " + Platform::systemErrorText(2))},
      {"file that is not an image", CreateKey, 7680, image("not_an_image.bin"),
       text("An error occurred trying to read the ISO file. The file maybe damaged or not an ISO file.")},
      {"image without a definition", CreateKey, 7680, image("media_plain.iso"), text(notFromImage)},
      {"definition without file-system commands", CreateKey, 7680, image("wizard_select.iso", "NO-COMMANDS"),
       text(notFromImage)},
      {"image directory that climbs out", CreateKey, 7680,
       image("wizard_select.iso", "<multiboot_directory>../imgA</multiboot_directory>"), text(notFromImage)},
      {"image directory with a separator", AddImage, 7680,
       image("wizard_select.iso", "<multiboot_directory>a\\b</multiboot_directory>"), text(notFromImage)},
      {"a file of 4 GiB", CreateKey, 7680, image("wizard_bigfile.iso"),
       text("The file /data/huge.bin in the ISO image is 4 GB or larger, which a FAT32 USB key cannot hold.  This "
            "CD/DVD image cannot be transferred to a USB key.")},
      {"no key listed, after the source passed", CreateKey, 400, image("wizard_select.iso"),
       text("No USB keys have been found on your system.  Please insert your USB key and press the Rescan Target "
            "button.")},
      {"add to a key: source without multi-image support", AddImage, 7680,
       image("wizard_select.iso", "<multiboot_support>no</multiboot_support>"),
       text("The selected CD/DVD does not support adding multiple CD/DVD images to one USB key.")},
      {"add to a key that is not multi-image", AddImage, 7680, image("wizard_select.iso"),
       text("The USB key you are trying to add a CD/DVD image to was not created with a CD/DVD that supports multiple "
            "CD/DVD images on a single USB key.")},
      {"add an image the key already has, room or not", AddImage, 7680,
       [](Machine& m) {
         m.key.write("/nwmboot.cfg", "marker");
         m.key.write("/syslinux.cfg",
                     "\nLABEL imgS\nMENU LABEL S\nKERNEL vesamenu.c32\nAPPEND imgS/s.cfg mainmenu.cfg\n");
         m.key.write("/imgS/old.txt", "an earlier copy");
         m.keyFiles.freeBytes = uint64_t(5000) << 20;
         image("wizard_select.iso")(m);
       },
       text("The CD/DVD image that you are trying to transfer already exists on the USB key.")},
      {"add an image whose folder no menu entry leads to: what an add cut short left", AddImage, 7680,
       [](Machine& m) {
         m.key.write("/nwmboot.cfg", "marker");
         m.key.write("/syslinux.cfg",
                     "\nLABEL imgT\nMENU LABEL T\nKERNEL vesamenu.c32\nAPPEND imgT/t.cfg mainmenu.cfg\n");
         m.key.write("/imgS/old.txt", "half an earlier copy");
         m.keyFiles.freeBytes = uint64_t(5000) << 20;
         image("wizard_select.iso")(m);
       },
       passes()},
      {"add to a key whose free space is below the image's real size", AddImage, 7680,
       [](Machine& m) {
         m.key.write("/nwmboot.cfg", "marker");
         m.keyFiles.freeBytes = uint64_t(2) << 20;
         image("wizard_select.iso", "<min_key_size size_MB=\"1\" display_size=\"1 MB\"/>")(m);
       },
       [](char letter) {
         return std::string("The selected USB key (") + letter +
                ":) only has 2 MB of free space which is not enough to hold the contents of the source CD/DVD.  The "
                "source CD/DVD requires 3 MB.";
       }},
      {"add to a key whose free space equals what is needed", AddImage, 7680,
       [](Machine& m) {
         m.key.write("/nwmboot.cfg", "marker");
         m.keyFiles.freeBytes = uint64_t(1000) << 20;
         image("wizard_select.iso")(m);
       },
       passes()},
      {"create on a key one MB too small", CreateKey, 999, image("wizard_select.iso"),
       [](char letter) {
         return std::string("The selected USB key (") + letter +
                ": 999 MB) is not large enough to hold the contents of the source CD/DVD.  The source CD/DVD "
                "requires 1000 MB (1 GB USB key or larger).";
       }},
      {"create on a key exactly as large as needed", CreateKey, 1000, image("wizard_select.iso"), passes()},
      {"create from a definition without min_key_size", CreateKey, 401, image("wizard_select.iso", "NO-MIN"), passes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m(c.keyMB);
    m.toSelectMedia(c.task);
    ASSERT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
    c.prepare(m);
    m.host().next();
    const std::string expected = c.message(m.keyLetter);
    if (expected.empty()) {
      EXPECT_TRUE(m.host().messages().empty()) << m.host().messageTexts().at(0);
      EXPECT_EQ(m.sheet->CurrentPage(), Page::FormatCopy);
      EXPECT_EQ(m.sheet->pageHistory.back(), Page::SelectMedia);
    } else {
      EXPECT_EQ(m.host().messageTexts(), std::vector<std::string>{expected});
      if (!m.host().messages().empty()) {
        EXPECT_EQ(m.host().messages()[0].icon, MessageIcon::Error);
      }
      EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
      EXPECT_EQ(m.sheet->pageHistory.back(), Page::InsertMedia);
    }
    EXPECT_EQ(m.host().busy, 0);
    // The key is only looked at here, never written to.
    EXPECT_FALSE(std::filesystem::exists(m.key.host("/imgS/filler.bin")));
  }
}

// An image the reader refuses: its message as it always was, and beneath it
// why, in the user's language. A real ISO of 2 MiB or less is refused for
// its size; a file of text holds no file system at all.
TEST(MediaSelection, ARefusedImageSaysWhyBeneathItsMessage) {
  const std::string small = TestSupport::fixturePath("wizard_small.iso");
  ASSERT_LE(std::filesystem::file_size(small), 2u << 20);
  const std::string text = TestSupport::fixturePath("not_an_image.bin");
  const struct {
    std::string image;
    UiLanguage language;
    std::string why;
  } cases[] = {
      {small, UiLanguage::English, "The file is 2097152 bytes or smaller, too small to be a CD/DVD image."},
      {small, UiLanguage::Japanese, "ファイルのサイズが2097152 バイト以下のため、CD/DVDイメージとしては小さすぎます。"},
      {text, UiLanguage::English, "The file holds no ISO 9660 file system."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    Machine m;
    m.hostObject = std::make_unique<TestSupport::MemoryWizardHost>(c.language);
    m.toSelectMedia(CreateKey);
    m.host().click(Control::FileSource);
    m.host().type(Control::ImagePath, c.image);
    m.host().next();
    ASSERT_EQ(m.host().messages().size(), 1u);
    const TestSupport::ShownMessage shown = m.host().messages()[0];
    EXPECT_EQ(shown.text, StringTable::text(Text::ImageDamaged, c.language));
    EXPECT_EQ(shown.details, std::vector<std::string>{c.why});
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
  }
}
