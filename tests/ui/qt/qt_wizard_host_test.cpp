// The wizard in the Qt program's window, driven with the mouse under Qt's
// offscreen platform on the test machine of the wizard's own tests: every
// page reached with Next and Back, what each page shows and enables, the
// message and file boxes answered, the exit codes, and a screenshot of each
// page in both languages.
#include "tests/ui/qt/qt_test_window.h"
#include "tests/wizard/wizard_bench.h"
#include "ui/qt/pictures.h"
#include "ui/qt/rights.h"
#include "wizard/string_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

// Message boxes are captioned with the base name of the program file: here,
// the test program's.
const QString programName = QStringLiteral("ui_qt_tests");

namespace fs = std::filesystem;
using QtTest::click;

// The machine of the wizard's tests with the Qt window as its host.
class QtWizard : public ::testing::Test {
public:
  static void SetUpTestSuite() { QtTest::ensureApplication(); }

  void start(UiLanguage language = UiLanguage::English) {
    window = std::make_unique<QtTest::Wizard>(m.services(), language);
    host = &window->host;
    sheet = &window->sheet;
  }
  void TearDown() override { window.reset(); }

  QtPage& page() { return window->page(); }
  QWidget* control(int32_t id) { return window->control(id); }
  QString textOf(int32_t id) { return QString::fromStdString(page().text(id)); }
  bool shown(int32_t id) { return control(id) && control(id)->isVisible(); }
  bool enabled(int32_t id) { return control(id) && control(id)->isEnabled(); }
  bool checked(int32_t id) { return page().checked(id); }

  // The wizard's own buttons as the user sees them.
  struct Buttons {
    bool back, next, finish, cancel;
    bool operator==(const Buttons&) const = default;
  };
  Buttons buttons() {
    auto usable = [](QPushButton& button) { return button.isVisible() && button.isEnabled(); };
    return {usable(host->backButton()), usable(host->nextButton()), usable(host->finishButton()),
            usable(host->cancelButton())};
  }

  void toSelectMedia(int32_t task) { window->toSelectMedia(task); }

  // A new key from the small image: Next on the select-media page, which
  // leads to the format/copy page.
  void toFormatCopyFromTheImage() {
    toSelectMedia(Control::CreateKeyTask);
    click(control(Control::FileSource));
    QtTest::type(control(Control::ImagePath), QString::fromStdString(TestSupport::fixturePath("transfer_alpha.iso")));
    click(&host->nextButton());
  }

  // Presses Next on the format/copy page and does `act` once while the copy
  // runs: the transfer (the second worker, after the format) waits until
  // then, since a confirmed cancel waits for the transfer to stop. False
  // when the copy was never seen running.
  bool duringTheCopy(const std::function<void()>& act) {
    std::atomic<bool> released{false};
    host->beforeWork = [&released](int worker) {
      for (int i = 0; worker == 2 && !released && i < 2000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    bool acted = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
      if (acted || !host->cancelButton().isEnabled())
        return;
      acted = true;
      released = true;
      act();
    });
    during.start(0);
    click(&host->nextButton());
    during.stop();
    host->beforeWork = nullptr;
    return acted;
  }

  WizardBench::Machine m;
  QtTest::Answerer answers;
  std::unique_ptr<QtTest::Wizard> window;
  QtTest::Host* host = nullptr;
  CWizard97* sheet = nullptr;
};

// A viewer that writes down the file it was asked to open.
fs::path recordingViewer(const fs::path& folder) {
  const fs::path script = folder / "viewer.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

TEST_F(QtWizard, EveryPageForwardAndBackThenAKeyFromAnImage) {
  start();
  EXPECT_EQ(host->window().windowTitle(), "Norwel Tarnwick 2.1");
  EXPECT_EQ(buttons(), (Buttons{false, true, false, true}));
  QtTest::screenshot(host->window(), "en_119_splash");

  // Licence: Next only once "Agree" is chosen; the text is the file's.
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::Licence);
  EXPECT_EQ(host->window().windowTitle(), "Norwel Tarnwick 2.1 - End-User License Agreement");
  EXPECT_TRUE(checked(Control::Disagree));
  EXPECT_EQ(buttons(), (Buttons{true, false, false, true}));
  auto* licence = qobject_cast<QPlainTextEdit*>(control(Control::LicenceText));
  ASSERT_NE(licence, nullptr);
  EXPECT_TRUE(licence->isReadOnly());
  EXPECT_TRUE(licence->toPlainText().startsWith("TARNWICK END-USER LICENSE AGREEMENT\n\nPlease read"));
  click(control(Control::Agree));
  EXPECT_TRUE(checked(Control::Agree));
  EXPECT_FALSE(checked(Control::Disagree));
  EXPECT_EQ(buttons(), (Buttons{true, true, false, true}));
  QtTest::screenshot(host->window(), "en_173_licence");
  click(control(Control::Disagree));
  EXPECT_EQ(buttons(), (Buttons{true, false, false, true}));
  click(control(Control::Agree));

  // Task, and back to the licence, which kept "Agree".
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::Task);
  EXPECT_TRUE(checked(Control::CreateKeyTask));
  QtTest::screenshot(host->window(), "en_174_task");
  click(&host->backButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::Licence);
  EXPECT_TRUE(checked(Control::Agree));
  EXPECT_EQ(buttons(), (Buttons{true, true, false, true}));
  click(&host->nextButton());

  // The caution follows the task.
  click(control(Control::AddImageTask));
  EXPECT_FALSE(checked(Control::CreateKeyTask));
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::InsertMedia);
  EXPECT_FALSE(shown(Control::Caution));
  click(&host->backButton());
  click(control(Control::CreateKeyTask));
  click(&host->nextButton());
  EXPECT_TRUE(shown(Control::Caution));
  EXPECT_TRUE(control(Control::Caution)->font().bold());
  QtTest::screenshot(host->window(), "en_106_insert_media");

  // Select media: the source switches, the key listed, the browser.
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::SelectMedia);
  EXPECT_TRUE(checked(Control::DriveSource));
  for (int32_t id : {Control::DriveLabel, Control::DriveList, Control::RescanSource})
    EXPECT_TRUE(enabled(id)) << id;
  for (int32_t id : {Control::FileLabel, Control::ImagePath, Control::Browse})
    EXPECT_FALSE(enabled(id)) << id;
  auto* keys = qobject_cast<QComboBox*>(control(Control::KeyList));
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->count(), 1);
  EXPECT_EQ(keys->currentText().toStdString(), m.keyEntry());

  // Next without an image path: the page says so and stays.
  click(control(Control::FileSource));
  for (int32_t id : {Control::DriveLabel, Control::DriveList, Control::RescanSource})
    EXPECT_FALSE(enabled(id)) << id;
  for (int32_t id : {Control::FileLabel, Control::ImagePath, Control::Browse, Control::KeyList, Control::RescanTarget})
    EXPECT_TRUE(enabled(id)) << id;
  click(&host->nextButton());
  EXPECT_EQ(sheet->CurrentPage(), Page::SelectMedia);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, programName);
  EXPECT_EQ(answers.boxes[0].text,
            "Please specify the filename of the CD/DVD ISO image to be transfer to the USB key.");

  // A cancelled browser leaves the path; a chosen file fills it.
  qobject_cast<QLineEdit*>(control(Control::ImagePath))->setText("typed.iso");
  click(control(Control::Browse));
  EXPECT_EQ(textOf(Control::ImagePath), "typed.iso");
  const QString image = QString::fromStdString(TestSupport::fixturePath("transfer_alpha.iso"));
  answers.files.push_back(image);
  click(control(Control::Browse));
  ASSERT_EQ(answers.fileFilters.size(), 2u);
  EXPECT_EQ(answers.fileFilters[1], QStringList{"*.iso (*.iso)"});
  EXPECT_EQ(textOf(Control::ImagePath), image);
  QtTest::screenshot(host->window(), "en_109_select_media");

  // Format/copy, back to select media with the choices kept, and on.
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::FormatCopy) << answers.boxes.back().text.toStdString();
  EXPECT_EQ(textOf(Control::ProductLine), "The Alpha Rescue USB key will now be created.");
  EXPECT_EQ(textOf(Control::KeyLine),
            QStringLiteral("Target USB key: %1: (7680 MB), Key Stick").arg(QChar::fromLatin1(m.keyLetter)));
  EXPECT_TRUE(shown(Control::Warning));
  EXPECT_EQ(buttons(), (Buttons{true, true, false, true}));
  QtTest::screenshot(host->window(), "en_115_format_copy");
  click(&host->backButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::SelectMedia);
  EXPECT_TRUE(checked(Control::FileSource));
  EXPECT_EQ(textOf(Control::ImagePath), image);
  click(&host->nextButton());

  // The key is made; the clip played and the progress bar went to its end
  // meanwhile.
  const size_t boxesBefore = answers.boxes.size();
  // The transfer (the second worker, after the format) waits until the
  // page has been seen with its clip playing.
  std::atomic<bool> sawTheCopy{false};
  host->beforeWork = [&](int worker) {
    for (int i = 0; worker == 2 && !sawTheCopy && i < 2000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (sawTheCopy || !host->page(Page::FormatCopy)->clipPlaying(Control::Animation))
      return;
    QtTest::screenshot(host->window(), "en_115_copying");
    sawTheCopy = true;
  });
  watch.start(0);
  click(&host->nextButton());
  watch.stop();
  EXPECT_TRUE(sawTheCopy);
  ASSERT_EQ(sheet->CurrentPage(), Page::Complete);
  EXPECT_EQ(answers.boxes.size(), boxesBefore);
  EXPECT_EQ(host->progressBar().value(), host->progressBar().maximum());
  EXPECT_FALSE(host->page(Page::FormatCopy)->clipPlaying(Control::Animation));
  EXPECT_EQ(host->busyCount(), 0);
  EXPECT_TRUE(fs::exists(m.key.host("/imgA/readme.txt")));
  EXPECT_EQ(textOf(Control::Result), "The Alpha Rescue USB key was created successfully.");
  EXPECT_TRUE(shown(Control::ViewReadme));
  EXPECT_TRUE(checked(Control::ViewReadme));
  EXPECT_FALSE(shown(Control::ViewLog));
  EXPECT_EQ(buttons(), (Buttons{false, false, true, true}));
  QtTest::screenshot(host->window(), "en_108_complete");

  // Finish opens the readme with the viewer, and the wizard closes with 0.
  setenv("TARNWICK_README_VIEWER", recordingViewer(m.programDirectory.path()).c_str(), 1);
  click(&host->finishButton());
  unsetenv("TARNWICK_README_VIEWER");
  EXPECT_EQ(host->closedWith(), 0);
  EXPECT_FALSE(host->ended());
  EXPECT_FALSE(host->window().isVisible());
  const fs::path opened = m.programDirectory.path() / "opened";
  for (int i = 0; i < 100 && !fs::exists(opened); ++i)
    QTest::qWait(20);
  const std::string readme = TestSupport::readWholeFile(opened);
  ASSERT_GT(readme.size(), 4u);
  EXPECT_EQ(readme.substr(readme.size() - 4), ".txt");
  EXPECT_EQ(TestSupport::readWholeFile(readme), "Alpha Rescue readme\n");
  fs::remove(readme);
}

// How the program ends from each page: 0 while the format/copy page was
// never shown, -1 once it was; a close box is a Cancel.
TEST_F(QtWizard, ExitCodes) {
  struct Case {
    const char* what;
    std::function<void(QtWizard&)> walk;
    bool closeBox;
    int exitCode;
  } cases[] = {
      {"Cancel on the splash page", [](QtWizard&) {}, false, 0},
      {"close box on the licence page", [](QtWizard& t) { click(&t.host->nextButton()); }, true, 0},
      {"Cancel on the select-media page", [](QtWizard& t) { t.toSelectMedia(Control::CreateKeyTask); }, false, 0},
      {"Cancel after the format/copy page was shown",
       [](QtWizard& t) {
         t.toFormatCopyFromTheImage();
         ASSERT_EQ(t.sheet->CurrentPage(), Page::FormatCopy);
         click(&t.host->backButton());
       },
       false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    c.walk(*this);
    if (c.closeBox)
      host->window().close();
    else
      click(&host->cancelButton());
    if (c.exitCode == 0) {
      EXPECT_EQ(host->closedWith(), 0);
      EXPECT_FALSE(host->ended());
      EXPECT_FALSE(host->window().isVisible());
    } else {
      EXPECT_EQ(host->ended(), c.exitCode);
      EXPECT_FALSE(host->closedWith());
    }
    TearDown();
  }
}

// Cancel while the content goes to the key asks first: No lets the copy go
// on to the complete page, Yes ends the program with -1.
TEST_F(QtWizard, CancelDuringTheCopyAsksFirst) {
  const std::string stillCopying = "Copy still in progress, USB key might not be fully functional if you close the "
                                   "app.  Are you sure you wish to close the application?";
  struct Case {
    QMessageBox::StandardButton answer;
    int32_t pageAfter;
    std::optional<int> ended;
  } cases[] = {{QMessageBox::No, Page::Complete, std::nullopt}, {QMessageBox::Yes, Page::FormatCopy, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
    answers.boxes.clear();
    start();
    toFormatCopyFromTheImage();
    ASSERT_EQ(sheet->CurrentPage(), Page::FormatCopy);
    answers.boxes.clear();
    answers.buttons.push_back(c.answer);
    ASSERT_TRUE(duringTheCopy([&] { click(&host->cancelButton()); }));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text.toStdString(), stillCopying);
    EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(answers.boxes[0].buttons.size(), 3);
    EXPECT_EQ(sheet->CurrentPage(), c.pageAfter);
    EXPECT_EQ(host->ended(), c.ended);
    TearDown();
  }
}

// A key above 32999 MB: Next on the format/copy page asks first, in a box
// with Yes and No naming the key; No leaves the page with nothing written,
// Yes makes the key.
TEST_F(QtWizard, AKeyAbove32999MegabytesIsConfirmedOnceMore) {
  m.system.devices.devices["\\\\.\\PhysicalDrive0"].geometry.cylinders = 65536;
  start();
  toFormatCopyFromTheImage();
  ASSERT_EQ(sheet->CurrentPage(), Page::FormatCopy);
  const QString question = QStringLiteral("The selected USB disk %1: (65536 MB, Key Stick) is larger than 32999 MB.  "
                                          "A disk this large may be an external hard disk rather than a USB key.  "
                                          "Everything on it will be erased.  Are you sure you want to use this disk?")
                               .arg(QChar(m.keyLetter));
  answers.boxes.clear();
  answers.buttons.push_back(QMessageBox::No);
  click(&host->nextButton());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, question);
  EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(answers.boxes[0].buttons.size(), 2);
  EXPECT_EQ(sheet->CurrentPage(), Page::FormatCopy);
  EXPECT_TRUE(m.system.format.calls.empty());
  // The page is as it was: Next can be pressed again.
  EXPECT_TRUE(buttons().next);
  EXPECT_TRUE(buttons().back);

  answers.boxes.clear();
  answers.buttons.push_back(QMessageBox::Yes);
  click(&host->nextButton());
  ASSERT_GE(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, question);
  EXPECT_EQ(sheet->CurrentPage(), Page::Complete);
  EXPECT_EQ(m.system.format.calls.size(), 1u);
}

// The end of the session, or the system's request to end: on a page before
// the copy the wizard closes as its Cancel does; during the copy nothing is
// asked, the copy stops and the program ends with -1.
TEST_F(QtWizard, AnEndAskedForIsAConfirmedCancel) {
  start();
  toSelectMedia(Control::CreateKeyTask);
  host->endAsked();
  EXPECT_EQ(host->closedWith(), 0);
  EXPECT_FALSE(host->ended());
  TearDown();

  answers.boxes.clear();
  start();
  toFormatCopyFromTheImage();
  ASSERT_EQ(sheet->CurrentPage(), Page::FormatCopy);
  answers.boxes.clear();
  ASSERT_TRUE(duringTheCopy([&] { host->endAsked(); }));
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(sheet->CurrentPage(), Page::FormatCopy);
  EXPECT_EQ(host->ended(), -1);
  TearDown();
}

// A CD/DVD in a drive whose creation script is a shell script: the key is
// filled by the script and the program says the copy is complete, in a box
// the test answers.
TEST_F(QtWizard, KeyFromACdDvdThroughItsShellScript) {
  TestSupport::TestDrive disc(m.key, 'D', "cdrom", "DISC_PRODUCT");
  disc.write("/usb/usbcreator.xml",
             "<cd_definition>\n  <name><name_xlate lang=\"en\">Disc Product</name_xlate></name>\n"
             "  <version>4.0</version>\n  <multiboot_support>yes</multiboot_support>\n"
             "  <multiboot_directory>imgD</multiboot_directory>\n"
             "  <multiboot_config_filename>disc.cfg</multiboot_config_filename>\n"
             "  <timeout_value>10</timeout_value>\n"
             "  <scripts><windows><creation>usb\\create.sh</creation></windows></scripts>\n</cd_definition>\n");
  // The script copies the disc into the key's image directory, finding both
  // drives through the drive table it is told of.
  const fs::path script =
      disc.write("/usb/create.sh", "#!/bin/sh\nd=$TARNWICK_DRIVE_TABLE/$(echo \"$2\" | tr A-Z a-z)/$3\n"
                                   "mkdir -p \"$d\" && cp -r \"$TARNWICK_DRIVE_TABLE/$(echo \"$1\" | tr A-Z a-z)/.\" "
                                   "\"$d/\"\n");
  fs::permissions(script, fs::perms::owner_all, fs::perm_options::add);
  disc.write("/boot/kernel", std::string(300000, 'k'));

  start();
  toSelectMedia(Control::CreateKeyTask);
  EXPECT_TRUE(checked(Control::DriveSource));
  EXPECT_EQ(qobject_cast<QComboBox*>(control(Control::DriveList))->currentText(), "D: DISC_PRODUCT");
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::FormatCopy);
  click(&host->nextButton());
  ASSERT_EQ(sheet->CurrentPage(), Page::Complete);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Copy operation from CD/DVD to USB Key completed successfully.");
  EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(answers.boxes[0].title, programName);
  EXPECT_EQ(TestSupport::compareTrees(disc.host(), m.key.host("/imgD")), "");
  EXPECT_FALSE(shown(Control::ViewReadme));
  click(&host->finishButton());
  EXPECT_EQ(host->closedWith(), 0);
}

// A readme viewer that cannot be started: the system's text for the error
// in a box captioned "Error", and the wizard still finishes with 0.
TEST_F(QtWizard, ReadmeViewerThatDoesNotStart) {
  start();
  toSelectMedia(Control::CreateKeyTask);
  window->makeFromImage(TestSupport::fixturePath("transfer_alpha.iso"));
  ASSERT_EQ(sheet->CurrentPage(), Page::Complete);
  ASSERT_TRUE(checked(Control::ViewReadme));
  answers.boxes.clear();
  setenv("TARNWICK_README_VIEWER", (m.programDirectory.path() / "no-such-viewer").c_str(), 1);
  click(&host->finishButton());
  unsetenv("TARNWICK_README_VIEWER");
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, "Error");
  EXPECT_EQ(answers.boxes[0].text, "No such file or directory");
  EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Information);
  EXPECT_EQ(host->closedWith(), 0);
}

// An image the reader refuses: its message, and beneath it why.
TEST_F(QtWizard, ARefusedImageSaysWhyBeneathItsMessage) {
  start();
  toSelectMedia(Control::CreateKeyTask);
  click(control(Control::FileSource));
  QtTest::type(control(Control::ImagePath), QString::fromStdString(TestSupport::fixturePath("wizard_small.iso")));
  answers.boxes.clear();
  click(&host->nextButton());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(answers.boxes[0].text,
            "An error occurred trying to read the ISO file. The file maybe damaged or not an ISO file.");
  EXPECT_EQ(answers.boxes[0].details, "The file is 2097152 bytes or smaller, too small to be a CD/DVD image.");
  EXPECT_EQ(sheet->CurrentPage(), Page::SelectMedia);
}

// Without its licence file the program says which file and closes with 0.
TEST_F(QtWizard, MissingLicenceIsNamedAndTheWizardCloses) {
  fs::remove(m.programDirectory.path() / "eula.en");
  start();
  click(&host->nextButton());
  for (int i = 0; i < 50 && !host->closedWith(); ++i)
    QTest::qWait(10);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(answers.boxes[0].title, programName);
  EXPECT_TRUE(answers.boxes[0].text.startsWith("The End-User License Agreement file("));
  EXPECT_TRUE(answers.boxes[0].text.contains("eula.en) could not be found."));
  EXPECT_EQ(host->closedWith(), 0);
  EXPECT_FALSE(host->ended());
}

// Japanese pages: their own size and texts, the licence read in the
// Japanese code page, the wizard's buttons as the system names them.
TEST_F(QtWizard, JapanesePages) {
  WizardBench::Machine::licenceLanguage = [] { return "ja"; };
  start(UiLanguage::Japanese);
  const DialogUnits units(dialogFont(true));
  EXPECT_EQ(page().size(), QSize(units.x(400), units.y(328)));
  QtTest::screenshot(host->window(), "ja_119_splash");
  click(&host->nextButton());
  EXPECT_EQ(host->window().windowTitle(), "Norwel Tarnwick 2.1 - ユーザー使用許諾契約書");
  EXPECT_EQ(host->backButton().text(), "< 戻る(&B)");
  EXPECT_EQ(qobject_cast<QRadioButton*>(control(Control::Agree))->text(), "同意する");
  const QString licence = qobject_cast<QPlainTextEdit*>(control(Control::LicenceText))->toPlainText();
  EXPECT_TRUE(licence.startsWith("Tarnwick エンドユーザー使用許諾契約書\n")) << licence.left(40).toStdString();
  EXPECT_FALSE(licence.contains(QChar(0xFFFD)));
  click(control(Control::Agree));
  QtTest::screenshot(host->window(), "ja_173_licence");
  click(&host->nextButton());
  QtTest::screenshot(host->window(), "ja_174_task");
  click(&host->nextButton());
  EXPECT_EQ(textOf(Control::Caution),
            "注意： このユーティリティは、データを消去します。  実行前に、USBキーの内容をバックアップしてください。");
  QtTest::screenshot(host->window(), "ja_106_insert_media");
  click(&host->nextButton());
  QtTest::screenshot(host->window(), "ja_109_select_media");
  // A message in Japanese, with the toolkit's buttons in Japanese too.
  click(control(Control::FileSource));
  click(&host->nextButton());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "USBキーに転送されるCD/DVD ISOイメージのファイル名を指定してください。");
  EXPECT_EQ(answers.boxes[0].buttons, QStringList{"OK"});
  QMessageBox question(QMessageBox::Warning, "", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(question.button(QMessageBox::Cancel)->text(), "キャンセル");
  click(&host->cancelButton());
  EXPECT_EQ(host->closedWith(), 0);
}

// Every control of every page lies on its page, where its dialog units put
// it; the pages of a language all fit the window.
TEST_F(QtWizard, ControlsSitWhereTheirTemplatesPutThem) {
  for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
    start(language);
    for (const DialogTemplate& dialog : DialogTemplate::all()) {
      if (dialog.language != language)
        continue;
      QtPage& made = static_cast<QtPage&>(host->pageControls(dialog.number));
      for (const DialogControl& item : dialog.controls) {
        if (item.id < 0)
          continue;
        QWidget* widget = made.control(item.id);
        ASSERT_NE(widget, nullptr) << dialog.number << "/" << item.id;
        EXPECT_EQ(widget->pos(), made.placeOf(item).topLeft()) << dialog.number << "/" << item.id;
        EXPECT_TRUE(QRect(QPoint(), made.size()).intersects(widget->geometry())) << dialog.number << "/" << item.id;
      }
    }
    click(&host->cancelButton());
    TearDown();
  }
}

// The pictures are the ones drawn at build time for both programs, the
// header from the page's left edge to its right one (where the window ends)
// and the splash picture over the whole page; the clip's frames keep the
// page's colour out, so the page shows through them.
TEST_F(QtWizard, PicturesSpanThePageAsDrawn) {
  const QPixmap header = Pictures::bitmap(129), splash = Pictures::bitmap(169);
  EXPECT_EQ(header.size(), QSize(704, 57));
  EXPECT_EQ(splash.size(), QSize(700, 500));
  const QVector<QPixmap> frames = Pictures::clipFrames(Resource::CopyClip);
  ASSERT_FALSE(frames.isEmpty());
  EXPECT_TRUE(frames[0].toImage().pixelColor(0, 0).alpha() == 0);
  // The key at the right stays.
  EXPECT_EQ(frames[0].toImage().pixelColor(frames[0].width() - frames[0].height(), frames[0].height() / 2).alpha(),
            255);

  for (UiLanguage language : {UiLanguage::English, UiLanguage::Japanese}) {
    start(language);
    for (int32_t number : {Page::Splash, Page::Licence, Page::FormatCopy}) {
      SCOPED_TRACE(std::to_string(number) + (language == UiLanguage::Japanese ? " ja" : " en"));
      QtPage& made = static_cast<QtPage&>(host->pageControls(number));
      const QPixmap& drawn = number == Page::Splash ? splash : header;
      const QImage shown = made.grab().toImage();
      // The last column of the page shows the picture's last column, not
      // the window behind it.
      const QColor edge = shown.pixelColor(shown.width() - 1, 5);
      const QColor expected = drawn.toImage().pixelColor(drawn.width() - 1, 5);
      EXPECT_LE(std::abs(edge.red() - expected.red()) + std::abs(edge.green() - expected.green()) +
                    std::abs(edge.blue() - expected.blue()),
                24)
          << edge.name().toStdString() << " at the right edge, " << expected.name().toStdString() << " drawn";
      EXPECT_NE(edge, made.palette().color(QPalette::Window));
    }
    click(&host->cancelButton());
    TearDown();
  }
}

// Started without root, one message says so: what to do, as the launcher
// that started the program found it.
TEST_F(QtWizard, WithoutRootOneMessage) {
  QtTest::Host alone(UiLanguage::English);
  EXPECT_TRUE(checkRights(alone, true, "not-granted"));
  EXPECT_TRUE(answers.boxes.empty());
  const struct {
    const char* reason;
    uint32_t text;
  } cases[] = {{nullptr, NeedsRootText},
               {"no-pkexec", NoPkexecText},
               {"not-granted", RightsNotGrantedText},
               {"something else", NeedsRootText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason ? c.reason : "started by hand");
    answers.boxes.clear();
    EXPECT_FALSE(checkRights(alone, false, c.reason));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, programName);
    EXPECT_EQ(answers.boxes[0].text, StringTable::text(c.text, UiLanguage::English));
  }
  EXPECT_EQ(answers.boxes[0].text,
            "This program formats USB keys and must be run as root (for example with sudo).  It will now exit.");
}

} // namespace
