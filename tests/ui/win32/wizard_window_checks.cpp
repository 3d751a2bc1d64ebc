// The Windows program under Wine, driven from another process with window
// messages: the pages in the order Next and Back take, each checked for
// every control of its dialog with its text, nothing cut off and nothing
// lying on anything else, and shot to the build tree; the exit codes; the
// select-media page's messages; and a whole key made with the devices faked.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/win32/window_driver.h"
#include "ui/win32/utf16.h"
#include "wizard/dialog_template.h"
#include "wizard/string_table.h"
#include "wizard/wizard_numbers.h"

namespace fs = std::filesystem;
using Win32Host::toWide;
using WindowDriver::Program;
using WindowDriver::ShownControl;

namespace {

constexpr int BackButton = 12323;
constexpr int NextButton = 12324;
constexpr int FinishButton = 12325;
// The faked program's product, as its definition names it.
const char* const JapaneseProduct =
    "\xE3\x82\xAF\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88 "
    "\xE8\xA9\xA6\xE9\xA8\x93";

UiLanguage language() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? UiLanguage::Japanese : UiLanguage::English;
}
std::string lang() { return language() == UiLanguage::Japanese ? "ja_JP.UTF-8" : "en_US.UTF-8"; }
std::string languageTag() { return language() == UiLanguage::Japanese ? "ja" : "en"; }

std::wstring text(uint32_t number) { return toWide(StringTable::text(number, language())); }

std::wstring format(uint32_t number, ...) {
  char out[2048];
  va_list arguments;
  va_start(arguments, number);
  std::vsnprintf(out, sizeof out, StringTable::text(number, language()), arguments);
  va_end(arguments);
  return toWide(out);
}

std::wstring caption(int32_t page) { return toWide(DialogTemplate::find(page, language())->caption); }

bool isPicture(const ShownControl& c) { return c.className == L"Static" && (c.style & SS_TYPEMASK) == SS_BITMAP; }
bool isLine(const ShownControl& c) { return c.className == L"Static" && (c.style & SS_TYPEMASK) == SS_ETCHEDHORZ; }

// Every control of the page's dialog is there with its text, inside the
// page, with room for its text, and on no other control.
void expectPageLaidOut(Program& program, int32_t page) {
  SCOPED_TRACE("page " + std::to_string(page) + " " + languageTag());
  const DialogTemplate* dialog = DialogTemplate::find(page, language());
  ASSERT_NE(dialog, nullptr);
  const std::vector<ShownControl> shown = program.PageControls();
  ASSERT_GE(shown.size(), dialog->controls.size());
  for (size_t i = 0; i < dialog->controls.size(); ++i) {
    const DialogControl& wanted = dialog->controls[i];
    EXPECT_EQ(shown[i].id & 0xFFFF, wanted.id & 0xFFFF) << "control " << i;
    if (*wanted.text)
      EXPECT_EQ(shown[i].text, toWide(wanted.text)) << "control " << wanted.id;
  }
  RECT area;
  GetClientRect(program.CurrentPage(), &area);
  MapWindowPoints(program.CurrentPage(), nullptr, reinterpret_cast<POINT*>(&area), 2);
  for (const ShownControl& c : shown) {
    if (!c.visible)
      continue;
    const std::string name = "control " + std::to_string(c.id) + " \"" + Win32Host::toUtf8(c.text) + "\"";
    // The header picture and the lines run to the page's edge and may pass
    // it by a few pixels: they are cut there by design.
    EXPECT_GE(c.rect.left, area.left) << name;
    EXPECT_GE(c.rect.top, area.top) << name;
    if (!isPicture(c) && !isLine(c)) {
      EXPECT_LE(c.rect.right, area.right) << name;
      EXPECT_LE(c.rect.bottom, area.bottom) << name;
    }
    if (!c.text.empty() && (c.className == L"Static" || c.className == L"Button")) {
      const bool bold = c.id == Control::Caution || c.id == Control::Warning;
      const SIZE needed = WindowDriver::NeededSize(c, bold);
      EXPECT_LE(needed.cx, c.rect.right - c.rect.left)
          << name << " is cut off: needs " << needed.cx << " x " << needed.cy;
      EXPECT_LE(needed.cy, c.rect.bottom - c.rect.top)
          << name << " is cut off: needs " << needed.cx << " x " << needed.cy;
    }
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const ShownControl& a = shown[i];
      const ShownControl& b = shown[j];
      if (!a.visible || !b.visible || isPicture(a) || isPicture(b) || isLine(a) || isLine(b))
        continue;
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &a.rect, &b.rect))
          << "controls " << a.id << " \"" << Win32Host::toUtf8(a.text) << "\" and " << b.id << " \""
          << Win32Host::toUtf8(b.text) << "\" overlap";
    }
}

void shoot(Program& program, int32_t page) {
  const fs::path dir = TARNWICK_SCREENSHOT_DIR;
  fs::create_directories(dir);
  const std::wstring file = (dir / ("win32-" + languageTag() + "-" + std::to_string(page) + ".bmp")).wstring();
  EXPECT_TRUE(WindowDriver::Screenshot(program.Sheet(), file));
}

std::wstring fixture(const char* name) { return toWide(TestSupport::fixturePath(name)); }

// Arrives on `page` by its caption, checks and shoots it.
void arrive(Program& program, int32_t page, DWORD milliseconds = 20000) {
  ASSERT_TRUE(program.WaitForCaption(caption(page), milliseconds))
      << "caption: " << Win32Host::toUtf8(program.Caption());
  // Posted button states settle once the page's handlers have returned.
  Sleep(300);
  expectPageLaidOut(program, page);
  shoot(program, page);
}

// The licence page shows the file beside the program as the system's code
// page reads its bytes.
void expectLicenceShown(Program& program) {
  const fs::path file = fs::path(TARNWICK_FAKED_PROGRAM).parent_path() / ("eula." + languageTag());
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  std::wstring expected(bytes.size(), L'\0');
  expected.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                          expected.data(), static_cast<int>(expected.size()))));
  // The control keeps its own line ends; the characters are what matters.
  auto withoutLineEnds = [](std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    return text;
  };
  EXPECT_EQ(withoutLineEnds(program.PageText(Control::LicenceText)), withoutLineEnds(expected));
}

// From the splash page to the select-media page, agreeing and keeping the
// task that is checked, with a look back from the task page.
void toSelectMedia(Program& program, bool check) {
  ASSERT_NE(program.Sheet(), nullptr) << "no sheet";
  auto reach = [&](int32_t page) {
    if (check)
      arrive(program, page);
    else
      ASSERT_TRUE(program.WaitForCaption(caption(page)));
  };
  reach(Page::Splash);
  program.PressSheetButton(NextButton);
  reach(Page::Licence);
  if (check)
    expectLicenceShown(program);
  program.ClickPageControl(Control::Agree);
  Sleep(200);
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::Task)));
  program.PressSheetButton(BackButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::Licence)));
  Sleep(200);
  program.PressSheetButton(NextButton);
  reach(Page::Task);
  program.PressSheetButton(NextButton);
  reach(Page::InsertMedia);
  program.PressSheetButton(NextButton);
  reach(Page::SelectMedia);
}

void chooseImage(Program& program, const std::wstring& path) {
  program.ClickPageControl(Control::FileSource);
  Sleep(200);
  program.SetPageText(Control::ImagePath, path);
}

std::wstring fakedProgram() { return toWide(TARNWICK_FAKED_PROGRAM); }
std::wstring fakedDirectory() { return fs::path(fakedProgram()).parent_path().wstring(); }

} // namespace

// Every page in turn, a key made from an image with the devices faked, the
// product named in the system's language, the progress bar filled.
TEST(WizardWindow, PagesOfAWholeCreation) {
  TestSupport::TempDir work;
  const fs::path log = work.path() / "progress.txt";
  Program program(fakedProgram(), fakedDirectory(), lang(), {L"TARNWICK_PROGRESS_LOG=" + log.wstring()});
  toSelectMedia(program, true);
  // A pop-up with caption, system menu and minimize box, in the dialog font.
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(program.Sheet(), GWL_STYLE));
  EXPECT_EQ(style & 0x90CA004Cu, 0x90CA004Cu) << std::hex << style;
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  chooseImage(program, fixture("wizard_select.iso"));
  // Back and Next again keep the page's choice.
  program.PressSheetButton(BackButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::InsertMedia)));
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::SelectMedia)));
  EXPECT_EQ(program.PageText(Control::ImagePath), fixture("wizard_select.iso"));
  program.PressSheetButton(NextButton);
  arrive(program, Page::FormatCopy);
  const std::string product = language() == UiLanguage::Japanese ? JapaneseProduct : "Quillstart Test";
  EXPECT_EQ(program.PageText(Control::ProductLine), format(Text::WillBeCreated, product.c_str()));
  // The key is named: its letter (one Wine gave the test's directory) and
  // size, and the faked disk list's vendor and model.
  const std::wstring keyLine = program.PageText(Control::KeyLine);
  const std::wstring lead = text(Text::TargetKeyLine);
  EXPECT_EQ(keyLine.substr(0, lead.find(L"%c")), lead.substr(0, lead.find(L"%c")));
  EXPECT_NE(keyLine.find(L": (7680 MB)"), std::wstring::npos) << keyLine;
  const std::wstring disk = format(Text::TargetKeyDisk, "Key Stick");
  EXPECT_EQ(keyLine.substr(keyLine.size() - std::min(keyLine.size(), disk.size())), disk) << keyLine;
  program.PressSheetButton(NextButton);
  arrive(program, Page::Complete, 60000);
  EXPECT_EQ(program.PageText(Control::Result), format(Text::CreatedSuccessfully, product.c_str()));
  program.PressSheetButton(FinishButton);
  EXPECT_EQ(program.ExitCode(), 0u);

  // The bar followed the copy from its start at nothing: it never went
  // back and ended full.
  std::ifstream in(log);
  std::vector<long> positions{0};
  unsigned long long done, total;
  long position;
  while (in >> done >> total >> position)
    positions.push_back(position);
  ASSERT_GE(positions.size(), 2u) << "no progress reported";
  for (size_t i = 1; i < positions.size(); ++i)
    EXPECT_GE(positions[i], positions[i - 1]);
  EXPECT_EQ(positions.back(), 1000);
}

// Once the format/copy page has been shown, Cancel ends the program with -1,
// even after going back from it; the close box is a press of Cancel.
TEST(WizardWindow, CancelAfterTheFormatPageEndsWithMinusOne) {
  Program program(fakedProgram(), fakedDirectory(), lang());
  toSelectMedia(program, false);
  chooseImage(program, fixture("wizard_select.iso"));
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::FormatCopy)));
  program.PressSheetButton(BackButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::SelectMedia)));
  PostMessageW(program.Sheet(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(program.ExitCode(), 0xFFFFFFFFu);
}

namespace {

// The release folder copied, so that a test can take files away.
struct ReleaseCopy {
  TestSupport::TempDir dir;
  ReleaseCopy() { fs::copy(fs::path(TARNWICK_RELEASE_DIR), dir.path(), fs::copy_options::recursive); }
  std::wstring exe() const { return (dir.path() / "tarnwick.exe").wstring(); }
  std::wstring folder() const { return dir.path().wstring(); }
};

} // namespace

TEST(WizardWindow, CancelBeforeTheFormatPageEndsWithZero) {
  ReleaseCopy release;
  Program program(release.exe(), release.folder(), lang());
  toSelectMedia(program, false);
  program.PressSheetButton(IDCANCEL);
  EXPECT_EQ(program.ExitCode(), 0u);
}

TEST(WizardWindow, MissingLicenceFileShowsMessageThenEndsWithZero) {
  ReleaseCopy release;
  const std::string file = language() == UiLanguage::Japanese ? "eula.ja" : "eula.en";
  fs::remove(release.dir.path() / file);
  Program program(release.exe(), release.folder(), lang());
  ASSERT_NE(program.Sheet(), nullptr);
  program.PressSheetButton(NextButton);
  wchar_t full[MAX_PATH];
  GetFullPathNameW(release.folder().c_str(), MAX_PATH, full, nullptr);
  const std::string path = Win32Host::toUtf8(full) + "\\" + file;
  EXPECT_EQ(program.AnswerMessage(), format(Text::LicenceMissing, path.c_str()));
  // Captioned with the program's base name: the string table has no title.
  EXPECT_EQ(program.lastMessageCaption, L"tarnwick");
  EXPECT_EQ(program.ExitCode(), 0u);
}

// The select-media page's checks of an image on the real program: a file
// that is no image, one that is missing, an image without a definition, and
// a good image with no USB key on the machine.
TEST(WizardWindow, SelectMediaMessagesOnTheRealProgram) {
  ReleaseCopy release;
  Program program(release.exe(), release.folder(), lang());
  toSelectMedia(program, false);
  struct Case {
    std::wstring path;
    std::wstring message;
  } cases[] = {
      {fixture("not_an_image.bin"), text(Text::ImageDamaged)},
      {fixture("media_plain.iso"), text(Text::NoCreationFromImage)},
      {fixture("wizard_select.iso"), text(Text::NoKey)},
  };
  chooseImage(program, cases[0].path);
  // The file browser offers ISO images; cancelled, it leaves the path.
  program.ClickPageControl(Control::Browse);
  HWND browser = program.MessageBoxWindow();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(WindowDriver::WindowText(GetDlgItem(browser, 0x470)), L"*.iso");
  PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
  for (int i = 0; i < 100 && IsWindow(browser); ++i)
    Sleep(50);
  EXPECT_EQ(program.PageText(Control::ImagePath), cases[0].path);
  for (const Case& c : cases) {
    SCOPED_TRACE(Win32Host::toUtf8(c.path));
    program.SetPageText(Control::ImagePath, c.path);
    program.PressSheetButton(NextButton);
    EXPECT_EQ(program.AnswerMessage(), c.message);
    EXPECT_EQ(program.Caption(), caption(Page::SelectMedia));
  }
  // A missing file: the system's code and text.
  program.SetPageText(Control::ImagePath, fixture("no_such_image.iso"));
  program.PressSheetButton(NextButton);
  const std::wstring missing = program.AnswerMessage();
  const std::wstring prefix = format(Text::ImageUnreadableWithCode, 2u, "");
  EXPECT_EQ(missing.substr(0, prefix.size()), prefix) << Win32Host::toUtf8(missing);
  EXPECT_GT(missing.size(), prefix.size());
  program.PressSheetButton(IDCANCEL);
  EXPECT_EQ(program.ExitCode(), 0u);
}

namespace {

// Names the system's code page may not hold, in either language: Japanese
// ones and accented ones.
const wchar_t* const JapaneseFolder = L"\u30E6\u30FC\u30B6\u30FC";             // ユーザー
const wchar_t* const AccentedFolder = L"Donn\u00E9es caf\u00E9";                  // Données café

// The fixture image copied to `folder` below `work` under `name`.
std::wstring imageCopy(const TestSupport::TempDir& work, const wchar_t* folder, const wchar_t* name) {
  const fs::path copy = work.path() / folder / name;
  fs::create_directories(copy.parent_path());
  fs::copy_file(fs::path(fixture("wizard_select.iso")), copy);
  return copy.wstring();
}

// The system's own text for a code, as the program is to show it: without
// the line end and the full stop it ends with.
std::wstring systemText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer)
    LocalFree(buffer);
  while (!text.empty() && wcschr(L"\r\n .", text.back()))
    text.pop_back();
  return text;
}

// From the splash page to the format/copy page with `image`.
void toFormatCopy(Program& program, const std::wstring& image) {
  toSelectMedia(program, false);
  chooseImage(program, image);
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::FormatCopy)))
      << "caption: " << Win32Host::toUtf8(program.Caption()) << "; message: "
      << Win32Host::toUtf8(program.AnswerMessage(IDOK, 500));
}

} // namespace

// Images in a folder named in Japanese and in one with accents both open,
// and the key is made from the second.
TEST(WizardWindow, NamesBeyondTheCodePageOpenAndMakeAKey) {
  TestSupport::TempDir work;
  const std::wstring japanese = imageCopy(work, JapaneseFolder, L"rescue.iso");
  const std::wstring accented = imageCopy(work, AccentedFolder, L"r\u00E9cup\u00E9ration.iso");
  Program program(fakedProgram(), fakedDirectory(), lang());
  toFormatCopy(program, japanese);
  program.PressSheetButton(BackButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::SelectMedia)));
  program.SetPageText(Control::ImagePath, accented);
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::FormatCopy)))
      << "message: " << Win32Host::toUtf8(program.AnswerMessage(IDOK, 500));
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::Complete), 60000));
  program.PressSheetButton(FinishButton);
  EXPECT_EQ(program.ExitCode(), 0u);
}

// A missing image in a Japanese folder: message 125 with the system's code
// and its text as the system words it, the path left as typed.
TEST(WizardWindow, MissingImageInAJapaneseFolderShowsTheSystemsText) {
  TestSupport::TempDir work;
  fs::create_directories(work.path() / JapaneseFolder);
  const std::wstring missing = (work.path() / JapaneseFolder / L"\u7121\u3044.iso").wstring(); // 無い.iso
  ReleaseCopy release;
  Program program(release.exe(), release.folder(), lang());
  toSelectMedia(program, false);
  chooseImage(program, missing);
  program.PressSheetButton(NextButton);
  const std::wstring expected = format(Text::ImageUnreadableWithCode, 2u, Win32Host::toUtf8(systemText(2)).c_str());
  EXPECT_EQ(program.AnswerMessage(), expected);
  EXPECT_EQ(program.PageText(Control::ImagePath), missing);
  program.PressSheetButton(IDCANCEL);
  EXPECT_EQ(program.ExitCode(), 0u);
}

// "View Readme File" with the temporary folder named in Japanese: the
// readme taken out of the image lands there, and the viewer (a recorder in
// the program's current folder, found before the system's) is given its
// path as it is.
TEST(WizardWindow, ReadmeFromAJapaneseTemporaryFolder) {
  TestSupport::TempDir work;
  const fs::path temporary = work.path() / JapaneseFolder;
  const fs::path viewer = work.path() / "viewer";
  const fs::path log = work.path() / "command.txt";
  fs::create_directories(temporary);
  fs::create_directories(viewer);
  fs::copy_file(fs::path(toWide(TARNWICK_COMMAND_RECORDER)), viewer / "NOTEPAD.EXE");
  Program program(fakedProgram(), viewer.wstring(), lang(),
                  {L"TMP=" + temporary.wstring(), L"TARNWICK_FAKED_README=filler.bin",
                   L"TARNWICK_COMMAND_LOG=" + log.wstring()});
  toFormatCopy(program, fixture("wizard_select.iso"));
  program.PressSheetButton(NextButton);
  ASSERT_TRUE(program.WaitForCaption(caption(Page::Complete), 60000));
  program.PressSheetButton(FinishButton);
  EXPECT_EQ(program.ExitCode(), 0u);
  for (int i = 0; i < 200 && !fs::exists(log); ++i)
    Sleep(50);
  const std::string command = TestSupport::readWholeFile(log);
  const std::string lead = "NOTEPAD.EXE " + Win32Host::toUtf8(temporary.wstring()) + "\\";
  ASSERT_EQ(command.substr(0, lead.size()), lead) << command;
  const fs::path readme = toWide(command.substr(std::string("NOTEPAD.EXE ").size()));
  EXPECT_EQ(readme.extension(), ".txt");
  // The image's filler file: its one word, line after line.
  const std::string bytes = TestSupport::readWholeFile(readme);
  EXPECT_EQ(bytes.size(), 2500000u);
  EXPECT_EQ(bytes.substr(0, 14), "select\nselect\n");
}

// A format the service reports failed: its message, shown while the page's
// thread waits for the format, then the end with -1, within seconds.
TEST(WizardWindow, FailedFormatShowsItsMessageThenEndsWithMinusOne) {
  Program program(fakedProgram(), fakedDirectory(), lang(), {L"TARNWICK_FAKED_FORMAT_FAILS=1"});
  toFormatCopy(program, fixture("wizard_select.iso"));
  program.PressSheetButton(NextButton);
  EXPECT_EQ(program.AnswerMessage(IDOK, 10000), text(Text::FormatFailed));
  EXPECT_EQ(program.ExitCode(10000), 0xFFFFFFFFu);
}

// Esc while the key is copied to: the keys go to the windows, not to the
// sheet's buttons, so no cancel starts and the copy ends as usual.
TEST(WizardWindow, EscDuringTheCopyStartsNothing) {
  TestSupport::TempDir work;
  const fs::path go = work.path() / "go";
  Program program(fakedProgram(), fakedDirectory(), lang(), {L"TARNWICK_HOLD_COPY=" + go.wstring()});
  toFormatCopy(program, fixture("wizard_select.iso"));
  program.PressSheetButton(NextButton);
  bool copying = false;
  for (int i = 0; i < 400 && !copying; ++i, Sleep(50))
    copying = program.PageText(Control::Status) == text(Text::Copying);
  ASSERT_TRUE(copying) << Win32Host::toUtf8(program.PageText(Control::Status));
  HWND page = program.CurrentPage();
  for (HWND target : {page, GetDlgItem(program.Sheet(), IDCANCEL)}) {
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  }
  EXPECT_EQ(program.MessageBoxWindow(2000), nullptr) << Win32Host::toUtf8(program.AnswerMessage(IDNO, 500));
  std::ofstream(go) << "go";
  ASSERT_TRUE(program.WaitForCaption(caption(Page::Complete), 60000));
  program.PressSheetButton(FinishButton);
  EXPECT_EQ(program.ExitCode(), 0u);
}
