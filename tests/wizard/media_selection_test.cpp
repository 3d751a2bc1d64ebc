// The select-media page's checks, in their order: each stop shows its
// message, exactly, and keeps the user on the page; a selection that passes
// every check goes on to the format/copy page.
#include "tests/wizard/wizard_bench.h"

#include "platform/system_error.h"
#include "tests/wizard/names_image.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using WizardBench::Machine;

// The image's own definition with one part changed, as an override file.
std::string selectDefinition(const std::string& changes) {
  // The argument serves twice: it is searched for element names to decide which defaults to leave
  // out, and then inserted itself if it holds markup. With
  // <multiboot_support>no</multiboot_support> the default yes is skipped and the no is written
  // once, so no element appears twice.
  std::string xml = "<cd_definition>\n"
                    "  <name><name_xlate lang=\"en\">Select Test</name_xlate></name>\n"
                    "  <version>3.0</version>\n"
                    "  <product_id>tarnwick-wizard-select</product_id>\n";
  // NO-MIN drops the default without a replacement, which gives a definition that has no
  // min_key_size at all.
  if (changes.find("min_key_size") == std::string::npos && changes.find("NO-MIN") == std::string::npos)
    xml += "  <min_key_size size_MB=\"1000\" display_size=\"1 GB\"/>\n";
  if (changes.find("multiboot_support") == std::string::npos)
    xml += "  <multiboot_support>yes</multiboot_support>\n";
  if (changes.find("multiboot_directory") == std::string::npos)
    xml += "  <multiboot_directory>imgS</multiboot_directory>\n";
  if (changes.find("NO-COMMANDS") == std::string::npos)
    xml += "  <filesystem_commands/>\n";
  // NO-MIN and NO-COMMANDS hold no '<', so they act as switches and never reach the XML.
  if (changes.find('<') != std::string::npos)
    xml += "  " + changes + "\n";
  return xml + "</cd_definition>\n";
}

// One row of the table. The last two members are functions because neither can be settled while
// the table is built: both need the row's Machine, which is made later in the loop.
struct Case {
  const char* what;
  TaskMode task;
  // The size decides whether a key is listed at all: the row with 400 finds no key, while the one
  // with 401 passes.
  uint32_t keyMB;
  std::function<void(Machine&)> prepare;
  // The message shown, given the key's letter; empty when every check passes.
  std::function<std::string(char)> message;
};

// Returns the preparation as a function, which rows store directly or call from a longer one, as
// in image("wizard_select.iso")(m). The lambda outlives this call, so it captures by copy; for
// fixture that copies only the pointer, which has to stay valid, as a literal's does.
auto image(const char* fixture, const std::string& changes = "") {
  return [fixture, changes](Machine& m) {
    // With no changes the definition inside the image stays in force. An override is put in place
    // before the image is chosen, so that it is there when the image is read.
    if (!changes.empty())
      m.overrideDefinition("tarnwick-wizard-select", selectDefinition(changes));
    m.chooseImage(fixture);
  };
}
// For messages that do not depend on the key: the letter is taken and ignored.
auto text(const std::string& message) {
  return [message](char) { return message; };
}
// An empty message is the table's sign for success, and the loop then expects the format/copy
// page.
auto passes() {
  return [](char) { return std::string(); };
}

// One text for several refusals: no definition, a definition without filesystem_commands, and a
// multiboot_directory that is not a plain folder name, such as ../imgA, a\b, Aux or "imgS." with
// its dot.
const std::string notFromImage = "This CD/DVD does not support USB Key creation from an ISO file.  Please use "
                                 "physical CD/DVD media to create the USB Key.";

} // namespace

TEST(MediaSelection, ChecksInOrderWithTheirMessages) {
  // The rows follow the checks from source to key. A 400 MB key gives the no-keys message only
  // because wizard_select.iso has passed the source checks; a row for a later check therefore
  // needs a setup that satisfies the earlier ones.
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
      {"image directory that is a device's name", AddImage, 7680,
       image("wizard_select.iso", "<multiboot_directory>Aux</multiboot_directory>"), text(notFromImage)},
      {"image directory ending in a dot", CreateKey, 7680,
       image("wizard_select.iso", "<multiboot_directory>imgS.</multiboot_directory>"), text(notFromImage)},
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
         // This file makes the key count as multi-image: the row before has none and is refused
         // for that. The menu entry written next leads to imgS, so the folder there counts as an
         // image already added.
         m.key.write("/nwmboot.cfg", "marker");
         m.key.write("/syslinux.cfg",
                     "\nLABEL imgS\nMENU LABEL S\nKERNEL vesamenu.c32\nAPPEND imgS/s.cfg mainmenu.cfg\n");
         m.key.write("/imgS/old.txt", "an earlier copy");
         // Far more than the image needs, so lack of room cannot be what stops this row. The cast
         // comes before the shift because 5000 << 20 is 5242880000, too large for 32 bits.
         m.keyFiles.freeBytes = uint64_t(5000) << 20;
         image("wizard_select.iso")(m);
       },
       text("The CD/DVD image that you are trying to transfer already exists on the USB key.")},
      {"add an image whose folder is there on a key whose menu cannot be read", AddImage, 7680,
       [](Machine& m) {
         // No syslinux.cfg is written, so nothing can show that imgS is a mere leftover, and the
         // folder alone is enough to refuse.
         m.key.write("/nwmboot.cfg", "marker");
         m.key.write("/imgS/old.txt", "an earlier copy");
         image("wizard_select.iso")(m);
       },
       text("The CD/DVD image that you are trying to transfer already exists on the USB key.")},
      {"add an image whose folder no menu entry leads to: what an add cut short left", AddImage, 7680,
       [](Machine& m) {
         m.key.write("/nwmboot.cfg", "marker");
         // This menu can be read and leads only to imgT. The same imgS folder that stopped the two
         // rows before is therefore no obstacle here, and Next goes on.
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
         // 2 MB free would satisfy the definition's minimum of 1 MB, but the image's real content
         // needs 3 MB. The larger figure has to decide, so 2 against 3 is refused and the message
         // names 3.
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
         // Exactly the 1000 MB the image asks for: equality has to pass, and only less is refused.
         m.keyFiles.freeBytes = uint64_t(1000) << 20;
         image("wizard_select.iso")(m);
       },
       passes()},
      {"create on a key one MB too small", CreateKey, 999, image("wizard_select.iso"),
       [](char letter) {
         // Creating measures the key's whole size, where adding measures its free space. 999 is
         // below 1000, and the message gives the need both in MB and as the display size.
         return std::string("The selected USB key (") + letter +
                ": 999 MB) is not large enough to hold the contents of the source CD/DVD.  The source CD/DVD "
                "requires 1000 MB (1 GB USB key or larger).";
       }},
      {"create on a key exactly as large as needed", CreateKey, 1000, image("wizard_select.iso"), passes()},
      {"create from a definition without min_key_size", CreateKey, 401, image("wizard_select.iso", "NO-MIN"), passes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own machine, so files on the key, free space and overrides from one row
    // cannot reach the next.
    Machine m(c.keyMB);
    m.toSelectMedia(c.task);
    // On any other page Next would run different checks, so the whole test stops here instead of
    // reporting misleading failures.
    ASSERT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
    // Runs while the page is already showing, so the checks made on Next have to see the key's
    // files and free space as they are now, not as they were when the page opened.
    c.prepare(m);
    m.host().next();
    const std::string expected = c.message(m.keyLetter);
    if (expected.empty()) {
      // The streamed text is evaluated only when the check fails. There is then at least one
      // message, so at(0) is in range.
      EXPECT_TRUE(m.host().messages().empty()) << m.host().messageTexts().at(0);
      EXPECT_EQ(m.sheet->CurrentPage(), Page::FormatCopy);
      // After a pass the page just left is on top of the history. After a stop, InsertMedia is
      // still on top, which shows that a refused Next has pushed nothing.
      EXPECT_EQ(m.sheet->pageHistory.back(), Page::SelectMedia);
    } else {
      // The whole list is compared, so a second message after the right one fails as well.
      EXPECT_EQ(m.host().messageTexts(), std::vector<std::string>{expected});
      // EXPECT lets the test go on after a mismatch, so an empty list has to be kept away from
      // index 0.
      if (!m.host().messages().empty()) {
        EXPECT_EQ(m.host().messages()[0].icon, MessageIcon::Error);
      }
      EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
      EXPECT_EQ(m.sheet->pageHistory.back(), Page::InsertMedia);
    }
    // Has to be back at zero on both outcomes; a refusal that returned early without undoing it
    // would show here.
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
  // 2u << 20 is 2097152, the figure in the expected texts. A fixture grown past it would no longer
  // test the size limit, so that stops the test before any row runs.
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
    // Comes before toSelectMedia so that the whole walk to the page goes through a host in the
    // row's language.
    m.hostObject = std::make_unique<TestSupport::MemoryWizardHost>(c.language);
    m.toSelectMedia(CreateKey);
    m.host().click(Control::FileSource);
    // Without a path, Next would stop at the message asking for a filename and never open the
    // image.
    m.host().type(Control::ImagePath, c.image);
    m.host().next();
    // Element 0 is read next, so any other count has to end the test here.
    ASSERT_EQ(m.host().messages().size(), 1u);
    const TestSupport::ShownMessage shown = m.host().messages()[0];
    // The main text is looked up, so this checks which entry is chosen and in which language. The
    // reason beneath it is compared word for word with the row.
    EXPECT_EQ(shown.text, StringTable::text(Text::ImageDamaged, c.language));
    EXPECT_EQ(shown.details, std::vector<std::string>{c.why});
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
  }
}

namespace {

// Paths start at the image's root and a folder ends in a slash, so "/Docs" with "/docs/" means a
// file against a folder. The order of the arguments is the order in the message.
std::string caseClash(const std::string& first, const std::string& second) {
  return "The ISO image holds both " + first + " and " + second +
         ".  Their names differ only in upper and lower case, so a FAT32 USB key takes them for one name and one of "
         "the two would be lost.  This CD/DVD image cannot be transferred to a USB key.";
}

// One text covers every kind of unfit name, so a row proves which path was picked but not which
// rule caught it.
std::string unfitName(const std::string& path) {
  return "The ISO image holds " + path +
         ", whose name a FAT32 USB key cannot hold or Windows cannot open: it has one of the characters * ? : \\ \" "
         "< > | or a control character, is a name Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 "
         "to LPT9, also with an extension), or ends in a dot or a space.  This CD/DVD image cannot be transferred to a "
         "USB key.";
}

} // namespace

// The names an image would give the key's files, checked on Next before the
// key is touched: two names of one folder that FAT takes for one (unless a
// delete command removes that name), and names FAT cannot hold or Windows
// cannot open. Each case's image is made for it, every name stored exactly as
// written; the first bad path is named in the image's path order.
TEST(MediaSelection, NamesTheKeyCannotTakeAreRefused) {
  // Expected by the rows whose names stop the reader while it opens the image, before the name
  // checks can run.
  const std::string damaged = StringTable::text(Text::ImageDamaged, UiLanguage::English);
  const struct {
    const char* what;
    TaskMode task;
    // Where several paths are bad, the rows list them out of order. Of zeta/a*.txt, Beta?.txt and
    // alpha/x/CON the last is reported, so the order is neither that of the list nor plain byte
    // order, in which B comes before a.
    std::vector<std::string> paths;
    std::string commands;
    // Empty when every check passes.
    std::string message;
    // The default lets English rows end at their message; only the Japanese ones name a language.
    UiLanguage language = UiLanguage::English;
  } cases[] = {
      {"three names that differ only in case",
       CreateKey,
       {"case/Name.txt", "case/name.txt", "case/NAME.TXT"},
       "",
       caseClash("/case/Name.txt", "/case/name.txt")},
      {"two folders", AddImage, {"A/x.txt", "a/y.txt"}, "", caseClash("/A/", "/a/")},
      {"a file and a folder", CreateKey, {"Docs", "docs/readme.txt"}, "", caseClash("/Docs", "/docs/")},
      {"the first pair in path order", CreateKey, {"z/B.txt", "z/b.txt", "m/Q", "m/q"}, "", caseClash("/m/Q", "/m/q")},
      {"two names that differ only in case, in Japanese",
       AddImage,
       {"case/Name.txt", "case/name.txt"},
       "",
       "ISOイメージには /case/Name.txt と /case/name.txt の両方が含まれています。  "
       "名前の違いが大文字と小文字だけのため、FAT32のUSBキーでは同じ名前として扱われ、一方が失われます。  "
       "このCD/DVDイメージはUSBキーに転送できません。",
       UiLanguage::Japanese},
      {"one of the two deleted",
       CreateKey,
       {"case/Name.txt", "case/name.txt"},
       "<delete target=\"case/name.txt\"/>",
       ""},
      {"the name deleted in another case", AddImage, {"A/x.txt", "a/y.txt"}, "<delete target=\"a\\\"/>", ""},
      {"the folder above both deleted",
       CreateKey,
       {"case/Name.txt", "case/name.txt", "keep.txt"},
       "<delete target=\"CASE\"/>",
       ""},
      {"a delete outside the image's place",
       CreateKey,
       {"case/Name.txt", "case/name.txt"},
       "<delete target=\"../imgN/case/name.txt\"/>",
       caseClash("/case/Name.txt", "/case/name.txt")},
      // A wildcard is no wildcard to a delete; a move carries off whichever
      // of the two the key kept, so the other is still lost.
      {"a delete of something else, a wildcard, a move",
       CreateKey,
       {"case/Name.txt", "case/name.txt", "case/x.txt"},
       "<delete target=\"case/x.txt\"/><delete target=\"case/*.txt\"/>"
       "<move source=\"case/name.txt\" destination=\"moved.txt\"/>",
       caseClash("/case/Name.txt", "/case/name.txt")},

      {"a star", CreateKey, {"a*b.txt"}, "", unfitName("/a*b.txt")},
      {"a question mark", AddImage, {"what?.txt"}, "", unfitName("/what?.txt")},
      {"a double quote", CreateKey, {"say\"hi\".txt"}, "", unfitName("/say\"hi\".txt")},
      {"angle brackets", CreateKey, {"a<b>c"}, "", unfitName("/a<b>c")},
      {"a bar", CreateKey, {"pipe|x"}, "", unfitName("/pipe|x")},
      // A control character is named in a form that cannot reach a terminal
      // as a command.
      {"control characters", CreateKey, {"esc\x1b[31m", "bell\x07.txt"}, "", unfitName("/bell\\x07.txt")},
      // The reader refuses these when it opens the image.
      {"a colon", CreateKey, {"a:b"}, "", damaged},
      {"a backslash", CreateKey, {"back\\slash"}, "", damaged},
      {"CON", CreateKey, {"CON"}, "", unfitName("/CON")},
      {"a device name with an extension", AddImage, {"src/aux.txt"}, "", unfitName("/src/aux.txt")},
      {"device names in any case", CreateKey, {"Nul.tar.gz"}, "", unfitName("/Nul.tar.gz")},
      {"COM1 to COM9 and LPT1 to LPT9", CreateKey, {"com1", "LPT9.log"}, "", unfitName("/com1")},
      {"a folder of a device's name", CreateKey, {"prn/readme.txt"}, "", unfitName("/prn/")},
      {"a dot at the end", CreateKey, {"readme."}, "", unfitName("/readme.")},
      {"a space at the end", AddImage, {"notes "}, "", unfitName("/notes ")},
      {"a folder ending in a dot", CreateKey, {"dir./x.txt"}, "", unfitName("/dir./")},
      {"the first bad path in path order",
       CreateKey,
       {"zeta/a*.txt", "Beta?.txt", "alpha/x/CON"},
       "",
       unfitName("/alpha/x/CON")},
      {"a device's name, in Japanese",
       CreateKey,
       {"aux.txt"},
       "",
       "ISOイメージ内の /aux.txt は、FAT32のUSBキーに保存できないか、Windowsで開けない名前です。  "
       "* ? : \\ \" < > | のいずれかの文字や制御文字を含む名前、"
       "Windowsがデバイス用に予約している名前（CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9。拡張子付きも含む）、"
       "末尾がピリオドまたはスペースの名前は使用できません。  "
       "このCD/DVDイメージはUSBキーに転送できません。",
       UiLanguage::Japanese},

      {"names a key takes",
       CreateKey,
       {"Mixed/Case.txt", "other/case.txt", "console.txt", "com10.txt", "COM0", "auxiliary.c", "lpt.log", "a.b.c",
        ".hidden", " leading space", "with space.txt", "semi;colon,comma+plus=eq[1]"},
       "",
       ""},
      {"names a key takes, added", AddImage, {"boot/Menu.cfg", "BOOT2/menu.cfg", "nul-not.txt"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the machine and so destroyed after it: the image file stays in place for as
    // long as the wizard may be reading it.
    TestSupport::TempDir images;
    const std::string image = WizardBench::makeNamesImage(images.path() / "names.iso", c.paths, c.commands);
    Machine m;
    m.hostObject = std::make_unique<TestSupport::MemoryWizardHost>(c.language);
    // Adding needs a key that counts as multi-image. Without this file the AddImage rows that
    // should pass would be refused.
    if (c.task == AddImage)
      m.key.write("/nwmboot.cfg", "marker");
    // A witness for the end of the row: formatting or clearing the key would lose it.
    m.key.write("/old.txt", "kept");
    m.toSelectMedia(c.task);
    m.host().click(Control::FileSource);
    m.host().type(Control::ImagePath, image);
    m.host().next();
    if (c.message.empty()) {
      EXPECT_TRUE(m.host().messages().empty()) << m.host().messageTexts().at(0);
      // Clashes are sought within one folder, so Mixed/Case.txt and other/case.txt pass together.
      // Likewise COM0 and com10.txt pass, since only the digits 1 to 9 make a device name.
      EXPECT_EQ(m.sheet->CurrentPage(), Page::FormatCopy);
    } else {
      EXPECT_EQ(m.host().messageTexts(), std::vector<std::string>{c.message});
      if (!m.host().messages().empty()) {
        EXPECT_EQ(m.host().messages()[0].icon, MessageIcon::Error);
      }
      EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
    }
    // These last checks hold for passing rows too: reaching the format/copy page must not by
    // itself format the key, disturb its files or create the image's folder.
    EXPECT_TRUE(m.system.format.calls.empty());
    EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/old.txt")), "kept");
    EXPECT_FALSE(std::filesystem::exists(m.key.host("/" + WizardBench::namesFolder)));
  }
}
