// What a run leaves on the key when it cannot finish, and what it says: a
// boot step that cannot write ends the run instead of being passed over, an
// add that is cut short leaves the key's menu as it was and can be done
// again, and a key that stopped being one is not written to.
#include "tests/wizard/wizard_bench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

using WizardBench::Machine;
using WizardBench::makeFromImage;

const std::string interrupted =
    "Unexpected interruption occurred during copy operation. USB key may not be functional. Exiting the application.";

fs::path expectedTree(const char* name) { return fs::path(TestSupport::fixturePath(name)); }

std::string shippedMenu() {
  return TestSupport::readWholeFile(fs::path(Platform::executableDirectory()) / "syslinux.cfg");
}

// A key made from the first transfer image, and the program started again.
void makeAlphaKey(Machine& m) {
  makeFromImage(m, CreateKey, "transfer_alpha.iso");
  ASSERT_EQ(m.sheet->CurrentPage(), Page::Complete) << ::testing::PrintToString(m.host().messageTexts());
  m.restart();
}

} // namespace

// Every write of the boot steps is checked: the run ends with message 177
// and the place it could not write beneath it, and never reaches the
// complete page.
TEST(KeyIntegrity, BootStepsThatCannotWriteEndTheRun) {
  struct Case {
    const char* what;
    TaskMode task;
    std::function<void(Machine&)> prepare;
    // The key's path named beneath the message.
    std::string failedAt;
  } cases[] = {
      {"a menu file missing beside the program", CreateKey,
       [](Machine& m) { fs::remove(m.programDirectory.path() / "common.cfg"); }, "\\common.cfg"},
      {"a UEFI loader file missing beside the program", CreateKey,
       [](Machine& m) { fs::remove(m.programDirectory.path() / "efi" / "ldlinux.e64"); }, "\\EFI\\BOOT\\ldlinux.e64"},
      {"the root menu a folder", AddImage,
       [](Machine& m) {
         makeAlphaKey(m);
         fs::remove(m.key.host("/syslinux.cfg"));
         fs::create_directory(m.key.host("/syslinux.cfg"));
       },
       "\\syslinux.cfg"},
      {"the UEFI folder a file on a key made without the UEFI path", AddImage,
       [](Machine& m) {
         makeAlphaKey(m);
         fs::remove_all(m.key.host("/EFI"));
         m.key.write("/EFI", "not a folder");
       },
       "\\EFI"},
      {"the UEFI menu's way to the entry cannot be made", AddImage,
       [](Machine& m) {
         makeAlphaKey(m);
         m.key.write("/EFI/BOOT/imgB", "not a folder");
       },
       "\\EFI\\BOOT\\imgB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.prepare(m);
    const std::string menuBefore =
        fs::is_regular_file(m.key.host("/syslinux.cfg")) ? TestSupport::readWholeFile(m.key.host("/syslinux.cfg")) : "";
    makeFromImage(m, c.task, c.task == CreateKey ? "transfer_alpha.iso" : "transfer_beta.iso");
    EXPECT_EQ(m.host().ended, -1);
    EXPECT_NE(m.sheet->CurrentPage(), Page::Complete);
    ASSERT_EQ(m.host().messageTexts(), std::vector<std::string>{interrupted});
    const TestSupport::ShownMessage shown = m.host().messages()[0];
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    ASSERT_EQ(shown.details.size(), 1u);
    const std::string named = std::string(1, m.keyLetter) + ":" + c.failedAt;
    EXPECT_EQ(shown.details[0].compare(0, named.size(), named), 0) << shown.details[0];
    // An add that failed left the menu as it was.
    if (c.task == AddImage && !menuBefore.empty()) {
      EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")), menuBefore);
    }
  }
}

// A cancel confirmed while an image is added: the key's menu is as it was,
// the images on it untouched; the same image added again replaces what the
// cut-short add left, and a third add of it is refused as already there.
TEST(KeyIntegrity, AnAddCutShortLeavesTheMenuAndCanBeDoneAgain) {
  Machine m;
  makeAlphaKey(m);
  const std::string menu = TestSupport::readWholeFile(m.key.host("/syslinux.cfg"));
  ASSERT_EQ(menu, shippedMenu() + WizardBench::alphaEntry + WizardBench::alphaDefault);

  // The cancel arrives once the transfer has begun, and is confirmed.
  std::atomic<bool> answered{false};
  m.host().beforeWork = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answered && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  bool posted = false;
  m.host().whileWaiting = [&] {
    if (!posted)
      m.host().posted.push_back([&] { m.sheet->PressCancel(); });
    posted = true;
  };
  m.host().answer = [&](const TestSupport::ShownMessage&) {
    answered = true;
    return MessageAnswer::Yes;
  };
  makeFromImage(m, AddImage, "transfer_beta.iso");
  EXPECT_EQ(m.host().ended, -1);
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")), menu);
  EXPECT_FALSE(fs::exists(m.key.host("/EFI/BOOT/imgB")));
  EXPECT_EQ(TestSupport::compareTrees(expectedTree("transfer_alpha.expected"), m.key.host("/imgA")), "");

  // What a cut-short add may leave: a folder with part of the files, and a
  // file no image holds.
  m.key.write("/imgB/half-written.bin", "x");
  m.restart();
  makeFromImage(m, AddImage, "transfer_beta.iso");
  ASSERT_EQ(m.sheet->CurrentPage(), Page::Complete) << ::testing::PrintToString(m.host().messageTexts());
  EXPECT_EQ(TestSupport::compareTrees(expectedTree("transfer_beta.expected"), m.key.host("/imgB")), "");
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")), menu + WizardBench::betaEntry);
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/EFI/BOOT/imgB/beta.cfg")), "INCLUDE /imgB/beta.cfg\n");

  m.restart();
  m.toSelectMedia(AddImage);
  m.chooseImage("transfer_beta.iso");
  m.host().next();
  EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
  EXPECT_EQ(
      m.host().messageTexts(),
      std::vector<std::string>{"The CD/DVD image that you are trying to transfer already exists on the USB key."});
}

// A disk above 32999 MB is a key only while it reports removable media. One
// that stopped between the choice and the write gets nothing of the image,
// and the question before it never spoke of erasing for an add.
TEST(KeyIntegrity, AnAddToADiskThatStoppedBeingAKeyWritesNothing) {
  Machine m(64000);
  m.host().answer = [](const TestSupport::ShownMessage&) { return MessageAnswer::Yes; };
  makeAlphaKey(m);
  const std::string menu = TestSupport::readWholeFile(m.key.host("/syslinux.cfg"));
  std::vector<std::string> asked;
  m.host().answer = [&](const TestSupport::ShownMessage& shown) {
    if (shown.buttons != MessageButtons::YesNo)
      return MessageAnswer::Ok;
    asked.push_back(shown.text);
    // Asked, and answered, while the disk still says it is removable; it
    // stops saying so before anything is written.
    m.system.devices.devices["\\\\.\\PhysicalDrive0"].traits = Platform::KeyDiskTraits{false, false};
    return MessageAnswer::Yes;
  };
  makeFromImage(m, AddImage, "transfer_beta.iso");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("The image will be added to it; nothing on it is erased."), std::string::npos) << asked[0];
  EXPECT_EQ(asked[0].find("Everything on it will be erased"), std::string::npos) << asked[0];
  EXPECT_EQ(m.host().ended, -1);
  ASSERT_EQ(m.host().messages().size(), 2u);
  const TestSupport::ShownMessage refused = m.host().messages()[1];
  EXPECT_EQ(refused.text, std::string("The USB key ") + m.keyLetter +
                              ": is no longer the disk that was selected, or no longer one this program may write "
                              "to.  The image was not added to its boot menu.");
  ASSERT_EQ(refused.details.size(), 1u);
  EXPECT_NE(refused.details[0].find("not removable"), std::string::npos) << refused.details[0];
  EXPECT_FALSE(fs::exists(m.key.host("/imgB")));
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")), menu);
}
