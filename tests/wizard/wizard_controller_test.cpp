// The sheet as a state machine: pages in order, the history Back follows,
// button states, the task seen by later pages, and how the program ends.
#include "tests/wizard/wizard_bench.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using WizardBench::Machine;

std::string buttons(const SheetButtons& b) {
  std::string shown;
  for (auto [on, name] : {std::pair{b.back, "Back"}, {b.next, "Next"}, {b.finish, "Finish"}, {b.cancel, "Cancel"}})
    if (on)
      shown += std::string(shown.empty() ? "" : " ") + name;
  return shown;
}

} // namespace

// Forward through every page and back again: each Back returns to the page
// Next came from, and the pages keep their choices.
TEST(WizardController, BackAndNextFollowTheHistory) {
  Machine m;
  m.start();
  TestSupport::MemoryWizardHost& host = m.host();
  EXPECT_EQ(m.sheet->CurrentPage(), Page::Splash);
  EXPECT_EQ(buttons(host.buttons), "Next Cancel");

  struct Step {
    const char* action;
    int32_t page;
    std::deque<int32_t> history;
    const char* buttons;
  } steps[] = {
      {"next", Page::Licence, {119}, "Back Cancel"},
      {"agree", Page::Licence, {119}, "Back Next Cancel"},
      {"next", Page::Task, {119, 173}, "Back Next Cancel"},
      {"next", Page::InsertMedia, {119, 173, 174}, "Back Next Cancel"},
      {"next", Page::SelectMedia, {119, 173, 174, 106}, "Back Next Cancel"},
      {"back", Page::InsertMedia, {119, 173, 174}, "Back Next Cancel"},
      {"back", Page::Task, {119, 173}, "Back Next Cancel"},
      {"back", Page::Licence, {119}, "Back Next Cancel"},
      {"back", Page::Splash, {}, "Next Cancel"},
      {"next", Page::Licence, {119}, "Back Next Cancel"},
  };
  int scans = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.action) + " to " + std::to_string(step.page));
    const int scansBefore = m.system.diskList.opened;
    if (std::string(step.action) == "next")
      host.next();
    else if (std::string(step.action) == "back")
      host.back();
    else
      host.click(Control::Agree);
    EXPECT_EQ(m.sheet->CurrentPage(), step.page);
    EXPECT_EQ(m.sheet->pageHistory, step.history);
    EXPECT_EQ(buttons(host.buttons), step.buttons);
    // Leaving the splash page looks for keys every time; so does the
    // select-media page, once, when first shown.
    if (step.page == Page::Licence && std::string(step.action) == "next") {
      EXPECT_EQ(m.system.diskList.opened, scansBefore + 1);
    }
    scans = m.system.diskList.opened;
  }
  EXPECT_EQ(scans, 3);
  EXPECT_TRUE(host.messages().empty());
  EXPECT_EQ(host.busy, 0);

  // On to the format/copy page with an image, and back: the select-media
  // page is as it was left.
  host.next();
  host.next();
  host.next();
  m.chooseImage("transfer_alpha.iso");
  host.next();
  ASSERT_EQ(m.sheet->CurrentPage(), Page::FormatCopy);
  EXPECT_EQ(buttons(host.buttons), "Back Next Cancel");
  host.back();
  EXPECT_EQ(m.sheet->CurrentPage(), Page::SelectMedia);
  TestSupport::MemoryControls& select = host.page(Page::SelectMedia);
  EXPECT_TRUE(select.checked(Control::FileSource));
  EXPECT_FALSE(select.checked(Control::DriveSource));
  EXPECT_EQ(select.text(Control::ImagePath), TestSupport::fixturePath("transfer_alpha.iso"));
  EXPECT_EQ(select.listEntry(Control::KeyList, select.selection(Control::KeyList)), m.keyEntry());
  EXPECT_EQ(m.system.diskList.opened, scans); // no new scan on showing it again
}

// The task chosen last is the one later pages see.
TEST(WizardController, ChangingTheTaskChangesLaterPages) {
  Machine m;
  m.toSelectMedia(AddImage);
  EXPECT_EQ(m.sheet->taskMode, AddImage);
  EXPECT_FALSE(m.host().page(Page::InsertMedia).at(Control::Caution).visible);
  EXPECT_TRUE(m.host().page(Page::InsertMedia).at(Control::Caution).bold);
  m.host().back();
  m.host().back();
  EXPECT_EQ(m.sheet->CurrentPage(), Page::Task);
  m.host().click(Control::CreateKeyTask);
  m.host().next();
  EXPECT_EQ(m.sheet->taskMode, CreateKey);
  EXPECT_TRUE(m.host().page(Page::InsertMedia).at(Control::Caution).visible);
  EXPECT_EQ(m.sheet->taskChosen, 1u);
}

// Cancel, or the close box, before the format/copy page was ever shown is a
// normal end; once it has been shown, wherever the user is, the process
// ends with -1.
TEST(WizardController, CancelEndsWithZeroUntilTheFormatPageWasShown) {
  struct Case {
    int pagesForward; // Next presses after the splash page; 5 reaches 115
    int pagesBack;
    bool closeBox;
    int exitCode;
    bool endedAtOnce;
  } cases[] = {
      {0, 0, false, 0, false}, {1, 0, false, 0, false}, {2, 0, true, 0, false},  {3, 0, false, 0, false},
      {4, 0, false, 0, false}, {5, 0, false, -1, true}, {5, 1, false, -1, true}, {5, 3, true, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pagesForward) + " forward, " + std::to_string(c.pagesBack) + " back");
    Machine m;
    m.start();
    for (int i = 0; i < c.pagesForward; ++i) {
      if (m.sheet->CurrentPage() == Page::Licence)
        m.host().click(Control::Agree);
      if (m.sheet->CurrentPage() == Page::SelectMedia)
        m.chooseImage("transfer_alpha.iso");
      m.host().next();
    }
    for (int i = 0; i < c.pagesBack; ++i)
      m.host().back();
    if (c.closeBox)
      m.host().closeBox();
    else
      m.host().cancel();
    if (c.endedAtOnce) {
      EXPECT_EQ(m.host().ended, c.exitCode);
      EXPECT_FALSE(m.host().closedWith);
    } else {
      EXPECT_EQ(m.host().closedWith, c.exitCode);
      EXPECT_FALSE(m.host().ended);
    }
    // Nothing was written to the key.
    EXPECT_TRUE(std::filesystem::is_empty(m.key.host()));
  }
}

// An end the program is told of is taken once, however often the host
// passes it on: a host asks until the wizard says it was no news.
TEST(WizardController, AnEndToldOfIsTakenOnce) {
  Machine m;
  m.start();
  m.host().next();
  EXPECT_TRUE(m.sheet->EndAsConfirmedCancel());
  EXPECT_EQ(m.host().closedWith, 0);
  EXPECT_FALSE(m.sheet->EndAsConfirmedCancel());
  EXPECT_EQ(m.host().closedWith, 0);
  EXPECT_FALSE(m.host().ended);
}

// Without the licence file of the system's language the wizard cannot go on:
// the message names the file, and the program ends as by Cancel.
TEST(WizardController, MissingLicenceFileClosesTheWizard) {
  struct Case {
    const char* language;
    const char* removed;
  } cases[] = {{"en", "eula.en"}, {"ja", "eula.ja"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    Machine m;
    std::filesystem::remove(m.programDirectory.path() / c.removed);
    Machine::licenceLanguage = c.language[0] == 'j' ? +[] { return "ja"; } : +[] { return "en"; };
    m.start();
    m.host().next();
    const std::string path = Platform::programDirectory() + "\\" + c.removed;
    EXPECT_EQ(m.host().messageTexts(), (std::vector<std::string>{"The End-User License Agreement file(" + path +
                                                                 ") could not be found.  The program can not continue "
                                                                 "and will now exit."}));
    EXPECT_EQ(m.host().messages().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(m.host().closedWith, 0);
    EXPECT_FALSE(m.host().ended);
  }
}

// The licence in the system's language reaches the page as UTF-8, read in
// the code page its file is kept in: Western (1252) for English, Japanese
// (932) for Japanese.
TEST(WizardController, LicenceTextIsTheFileOfTheLanguageInUtf8) {
  struct Case {
    const char* language;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"en", "\x93Software\x94 \x80 1 caf\xE9\r\n", "\u201CSoftware\u201D \u20AC 1 caf\u00E9\r\n"},
      // Bytes that would be curly quotes in 1252 are a kanji's in 932.
      {"ja", "\x93\xFA\x96\x7B \x93\x94\r\n", "\u65E5\u672C \u706F\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Machine m;
    Machine::licenceLanguage = c.language[0] == 'j' ? +[] { return "ja"; } : +[] { return "en"; };
    m.programDirectory.write(std::string("eula.") + c.language, c.bytes);
    m.start();
    m.host().next();
    EXPECT_EQ(m.host().page(Page::Licence).text(Control::LicenceText), c.text);
    EXPECT_TRUE(m.host().page(Page::Licence).checked(Control::Disagree));
    EXPECT_TRUE(m.host().messages().empty());
  }
}
