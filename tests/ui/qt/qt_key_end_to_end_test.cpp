// The whole job as a user does it, on a key that is a disk image on loop
// devices shown to the program as a USB disk (the demonstration's own key,
// tools/demo/make_demo.sh): the wizard in the Qt window makes a key for
// several images from one made image, and a second run adds another image.
// Then the volume is consistent, every file of both images is on the key as
// the image and its commands make it, and the menu holds both entries with
// the first image's timeout. The time of each step is printed and recorded.
// Needs root and loop devices; skipped without them.
//
// With TARNWICK_KEEP_KEY_IMAGE set, the key's image is kept there for
// qt_key_boots_in_qemu.sh, which boots it.

#ifdef __linux__

#include "platform/drive_release.h"
#include "platform/drive_table.h"
#include "tests/support/fat_check.h"
#include "tests/support/loop_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_drive.h"
#include "tests/ui/qt/qt_test_window.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One image of the key: its directory there, its title, its menu's timeout.
struct Medium {
  const char* name;
  const char* version;
  const char* architecture;
  const char* directory;
  const char* timeout;
};

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The medium's files: its definition with a copy, a move and a delete, its
// own menu (which the copy puts where the key's menu entry opens it) and a
// few files of its own.
void writeMedium(const fs::path& dir, const Medium& m) {
  const std::string own = m.directory;
  write(dir / "usb/usbcreator.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cd_definition>\n") +
                                        "  <name><name_xlate lang=\"en\">" + m.name + "</name_xlate></name>\n" +
                                        "  <version>" + m.version + "</version>\n  <architecture>" + m.architecture +
                                        "</architecture>\n  <product_id>tarnwick-e2e-" + own +
                                        "</product_id>\n  <readme_file lang=\"en\">readme.txt</readme_file>\n"
                                        "  <min_key_size size_MB=\"100\" display_size=\"128 MB\"/>\n"
                                        "  <multiboot_support>yes</multiboot_support>\n  <multiboot_directory>" +
                                        own + "</multiboot_directory>\n  <multiboot_config_filename>" + own +
                                        ".cfg</multiboot_config_filename>\n  <timeout_value>" + m.timeout +
                                        "</timeout_value>\n  <filesystem_commands>\n"
                                        "    <copy source=\"boot/menu.cfg\" destination=\"" +
                                        own +
                                        ".cfg\"/>\n"
                                        "    <move source=\"docs/draft.txt\" destination=\"docs/final.txt\"/>\n"
                                        "    <delete target=\"boot/old\"/>\n"
                                        "  </filesystem_commands>\n</cd_definition>\n");
  write(dir / "boot/menu.cfg", "INCLUDE /common.cfg\nMENU TITLE " + std::string(m.name) +
                                   "\nLABEL harddisk\nMENU LABEL " + m.name +
                                   ": start from the first hard disk\nLOCALBOOT 0x80\n");
  write(dir / "boot/old/stale.txt", "stale\n");
  write(dir / "docs/draft.txt", std::string(m.name) + " notes\n");
  write(dir / "readme.txt", std::string(m.name) + " readme\n");
}

// What the image and its commands leave: the image's files, read back by
// xorriso, with the commands carried out here.
fs::path expectedTree(const fs::path& image, const fs::path& out, const Medium& m) {
  EXPECT_EQ(TestSupport::run("xorriso -osirrox on -indev " + image.string() + " -extract / " + out.string() +
                             " >/dev/null 2>&1"),
            0);
  fs::permissions(out, fs::perms::owner_all, fs::perm_options::add);
  for (const auto& entry : fs::recursive_directory_iterator(out))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
  fs::copy_file(out / "boot/menu.cfg", out / (std::string(m.directory) + ".cfg"));
  fs::rename(out / "docs/draft.txt", out / "docs/final.txt");
  fs::remove_all(out / "boot/old");
  return out;
}

std::string menuEntry(const Medium& m) {
  std::string title = std::string(m.name) + " " + m.version;
  if (*m.architecture)
    title += std::string(" ") + m.architecture;
  return std::string("\nLABEL ") + m.directory + "\nMENU LABEL " + title + "\nKERNEL vesamenu.c32\nAPPEND " +
         m.directory + "/" + m.directory + ".cfg mainmenu.cfg\n";
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class QtKeyEndToEnd : public ::testing::Test {
protected:
  static void SetUpTestSuite() { QtTest::ensureApplication(); }

  void SetUp() override {
    std::string why = TestSupport::whyNoLoopDevices();
    if (!why.empty())
      GTEST_SKIP() << why;
    savedTable_ = Platform::driveTableLocation();
    if (const char* root = std::getenv("TARNWICK_SYSTEM_ROOT"))
      savedRoot_ = root;
  }
  void TearDown() override {
    Platform::releaseDrives();
    TestSupport::run(demo + " release " + (work.path() / "key").string());
    if (savedRoot_.empty())
      unsetenv("TARNWICK_SYSTEM_ROOT");
    else
      setenv("TARNWICK_SYSTEM_ROOT", savedRoot_.c_str(), 1);
    Platform::setDriveTableLocation(savedTable_);
  }

  // The key on its loop devices; the node of its partition.
  std::string makeKey(uint32_t sizeMB = 600) {
    const std::string root =
        TestSupport::output(demo + " key " + (work.path() / "key").string() + " " + std::to_string(sizeMB));
    EXPECT_FALSE(root.empty());
    setenv("TARNWICK_SYSTEM_ROOT", root.substr(0, root.find('\n')).c_str(), 1);
    std::ifstream loops(work.path() / "key/loop-devices");
    std::string disk, partition;
    loops >> disk >> partition;
    return partition;
  }

  // One run of the program: the task, the image, Finish without the readme.
  // `keyEntry` is the key as the list shows it.
  void runWizard(int32_t task, const fs::path& image, const std::string& keyEntry = "D: (596 MB)") {
    QtTest::Wizard wizard(WizardServices::ofSystem());
    wizard.toSelectMedia(task);
    auto* keys = qobject_cast<QComboBox*>(wizard.control(Control::KeyList));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->currentText(), QString::fromStdString(keyEntry));
    wizard.makeFromImage(image.string());
    ASSERT_EQ(wizard.sheet.CurrentPage(), Page::Complete) << "messages: " << answers.boxes.size();
    QtTest::click(wizard.control(Control::ViewReadme));
    QtTest::click(&wizard.host.finishButton());
    EXPECT_EQ(wizard.host.closedWith(), 0);
    Platform::releaseDrives();
  }

  // What the key holds in `directory`, copied out by mtools.
  fs::path fromKey(const std::string& partition, const std::string& directory) {
    const fs::path out = work.path() / ("key-" + directory);
    fs::create_directories(out);
    EXPECT_EQ(TestSupport::run("MTOOLS_SKIP_CHECK=1 mcopy -s -n -i " + partition + " ::/" + directory + " " +
                               out.string() + " 2>/dev/null"),
              0);
    return out / directory;
  }

  // One file of the key, read by mtools.
  std::string onKey(const std::string& partition, const std::string& path) {
    return TestSupport::output("MTOOLS_SKIP_CHECK=1 mtype -i " + partition + " ::/" + path + " 2>/dev/null");
  }

  // The boot tests keep the key's image to boot it.
  void keepKeyImage() {
    if (const char* keep = std::getenv("TARNWICK_KEEP_KEY_IMAGE")) {
      TestSupport::run(demo + " release " + (work.path() / "key").string());
      std::error_code error;
      fs::rename(work.path() / "key/key.img", keep, error);
      ASSERT_FALSE(error) << error.message();
    }
  }

  void step(const char* name, Clock::time_point start) {
    const double seconds = secondsSince(start);
    std::printf("%s: %.2f s\n", name, seconds);
    RecordProperty(std::string(name) + "_seconds", std::to_string(seconds));
  }

  // Makes a key of `sizeMB` for two images, one run of the program each,
  // and checks what it holds; `question` and `addQuestion` are what the
  // creating and the adding run ask before the key is written, if anything.
  void multiImageKey(uint32_t sizeMB, const std::string& keyEntry, const std::string& question = {},
                     const std::string& addQuestion = {});

  const std::string demo = "bash " TARNWICK_MAKE_DEMO;
  TestSupport::TempDir work;
  QtTest::Answerer answers;

private:
  std::string savedTable_;
  std::string savedRoot_;
};

TEST_F(QtKeyEndToEnd, MultiImageKeyThenASecondImageAdded) { multiImageKey(600, "D: (596 MB)"); }

// The same on a key of 64 GiB, removable media as today's keys are: each
// run asks once more before the key is written, and is answered Yes.
TEST_F(QtKeyEndToEnd, MultiImageKeyOnA64GigabyteKey) {
  multiImageKey(65536, "D: (65530 MB)",
                "The selected USB disk D: (65530 MB, Tarnwick Demo Key) is larger than 32999 MB.  A disk this large "
                "may be an external hard disk rather than a USB key.  Everything on it will be erased.  Are you sure "
                "you want to use this disk?",
                "The selected USB disk D: (65530 MB, Tarnwick Demo Key) is larger than 32999 MB.  A disk this large "
                "may be an external hard disk rather than a USB key.  The image will be added to it; nothing on it is "
                "erased.  Are you sure you want to use this disk?");
}

void QtKeyEndToEnd::multiImageKey(uint32_t sizeMB, const std::string& keyEntry, const std::string& question,
                                  const std::string& addQuestion) {
  const Medium first{"First Image", "1.0", "", "one", "30"};
  const Medium second{"Second Image", "2.0", "x86_64", "two", "90"};

  auto start = Clock::now();
  const fs::path firstImage = work.path() / "first.iso", secondImage = work.path() / "second.iso";
  writeMedium(work.path() / "first", first);
  writeMedium(work.path() / "second", second);
  ASSERT_EQ(TestSupport::run(demo + " image " + firstImage.string() + " " + (work.path() / "first").string()), 0);
  ASSERT_EQ(TestSupport::run(demo + " image " + secondImage.string() + " " + (work.path() / "second").string()), 0);
  const std::string partition = makeKey(sizeMB);
  ASSERT_FALSE(partition.empty());
  step("images_and_key", start);
  // The boxes each run shows: the question, where there is one, answered Yes.
  std::vector<QString> asked;
  if (!question.empty())
    asked.push_back(QString::fromStdString(question));
  auto shown = [this] {
    std::vector<QString> texts;
    for (const auto& box : answers.boxes)
      texts.push_back(box.text);
    answers.boxes.clear();
    return texts;
  };

  start = Clock::now();
  if (!question.empty())
    answers.buttons.push_back(QMessageBox::Yes);
  runWizard(Control::CreateKeyTask, firstImage, keyEntry);
  ASSERT_FALSE(HasFatalFailure());
  step("create_key", start);
  EXPECT_EQ(shown(), asked);

  start = Clock::now();
  if (!addQuestion.empty())
    answers.buttons.push_back(QMessageBox::Yes);
  runWizard(Control::AddImageTask, secondImage, keyEntry);
  ASSERT_FALSE(HasFatalFailure());
  step("add_image", start);
  EXPECT_EQ(shown(),
            addQuestion.empty() ? std::vector<QString>{} : std::vector<QString>{QString::fromStdString(addQuestion)});

  start = Clock::now();
  EXPECT_EQ(TestSupport::fsckFindings(partition), "");
  EXPECT_EQ(TestSupport::compareTrees(expectedTree(firstImage, work.path() / "expected-one", first),
                                      fromKey(partition, "one")),
            "");
  EXPECT_EQ(TestSupport::compareTrees(expectedTree(secondImage, work.path() / "expected-two", second),
                                      fromKey(partition, "two")),
            "");
  const std::string shipped = TestSupport::readWholeFile(fs::path(TARNWICK_PROGRAM_DIRECTORY) / "syslinux.cfg");
  ASSERT_FALSE(shipped.empty());
  EXPECT_EQ(TestSupport::output("MTOOLS_SKIP_CHECK=1 mtype -i " + partition + " ::/syslinux.cfg 2>/dev/null"),
            shipped + menuEntry(first) + "\nTIMEOUT 30\nONTIMEOUT one\n" + menuEntry(second));
  // The UEFI menu leads to each image's menu file.
  EXPECT_EQ(onKey(partition, "EFI/BOOT/syslinux.cfg"),
            TestSupport::readWholeFile(fs::path(TARNWICK_PROGRAM_DIRECTORY) / "efi/syslinux.cfg"));
  EXPECT_EQ(onKey(partition, "EFI/BOOT/one/one.cfg"), "INCLUDE /one/one.cfg\n");
  EXPECT_EQ(onKey(partition, "EFI/BOOT/two/two.cfg"), "INCLUDE /two/two.cfg\n");
  step("checks", start);
  keepKeyImage();
}

// A key made before keys had a UEFI path (its EFI folder taken away) gains
// it when an image is added: its BIOS files stay as they were, the root's
// menu only grows by the new entry, and the volume stays clean.
TEST_F(QtKeyEndToEnd, AKeyWithoutTheUefiPathGainsItWithTheNextImage) {
  const Medium first{"First Image", "1.0", "", "one", "30"};
  const Medium second{"Second Image", "2.0", "x86_64", "two", "90"};
  const fs::path firstImage = work.path() / "first.iso", secondImage = work.path() / "second.iso";
  writeMedium(work.path() / "first", first);
  writeMedium(work.path() / "second", second);
  ASSERT_EQ(TestSupport::run(demo + " image " + firstImage.string() + " " + (work.path() / "first").string()), 0);
  ASSERT_EQ(TestSupport::run(demo + " image " + secondImage.string() + " " + (work.path() / "second").string()), 0);
  const std::string partition = makeKey();
  ASSERT_FALSE(partition.empty());
  runWizard(Control::CreateKeyTask, firstImage);
  ASSERT_FALSE(HasFatalFailure());
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  ASSERT_EQ(TestSupport::run(mtools + "mdeltree -i " + partition + " ::/EFI"), 0);
  const fs::path before = work.path() / "before";
  fs::create_directories(before);
  ASSERT_EQ(TestSupport::run(mtools + "mcopy -s -n -i " + partition + " ::/ " + before.string() + " 2>/dev/null"), 0);
  ASSERT_FALSE(fs::exists(before / "EFI"));

  runWizard(Control::AddImageTask, secondImage);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(answers.boxes.empty()) << answers.boxes[0].text.toStdString();

  EXPECT_EQ(TestSupport::fsckFindings(partition), "");
  for (const auto& entry : fs::recursive_directory_iterator(before)) {
    const std::string path = fs::relative(entry.path(), before).generic_string();
    if (entry.is_regular_file() && path != "syslinux.cfg")
      EXPECT_EQ(onKey(partition, path), TestSupport::readWholeFile(entry.path())) << path;
  }
  EXPECT_EQ(onKey(partition, "syslinux.cfg"), TestSupport::readWholeFile(before / "syslinux.cfg") + menuEntry(second));
  EXPECT_EQ(onKey(partition, "EFI/BOOT/BOOTX64.EFI"),
            TestSupport::readWholeFile(fs::path(TARNWICK_PROGRAM_DIRECTORY) / "efi/syslinux.efi"));
  EXPECT_EQ(onKey(partition, "EFI/BOOT/one/one.cfg"), "INCLUDE /one/one.cfg\n");
  EXPECT_EQ(onKey(partition, "EFI/BOOT/two/two.cfg"), "INCLUDE /two/two.cfg\n");
  keepKeyImage();
}

// A CD/DVD in a drive beside the key, whose creation script is a shell
// script: the script fills the key, and the program says the copy is
// complete. The key is then consistent and holds the disc's files.
TEST_F(QtKeyEndToEnd, KeyFromACdDvdThroughItsShellScript) {
  auto start = Clock::now();
  const fs::path files = work.path() / "disc-files";
  write(files / "usb/usbcreator.xml",
        "<cd_definition>\n  <name><name_xlate lang=\"en\">Disc Product</name_xlate></name>\n"
        "  <version>4.0</version>\n  <multiboot_support>yes</multiboot_support>\n"
        "  <multiboot_directory>disc</multiboot_directory>\n"
        "  <multiboot_config_filename>disc.cfg</multiboot_config_filename>\n"
        "  <timeout_value>10</timeout_value>\n"
        "  <scripts><windows><creation>usb\\create.sh</creation></windows></scripts>\n</cd_definition>\n");
  // What a product's script does: the disc into the key's image directory,
  // both found through the drive table the script is told of.
  write(files / "usb/create.sh", "#!/bin/sh\nd=$TARNWICK_DRIVE_TABLE/$(echo \"$2\" | tr A-Z a-z)/$3\n"
                                 "mkdir -p \"$d\" && cp -r \"$TARNWICK_DRIVE_TABLE/$(echo \"$1\" | tr A-Z a-z)/.\" "
                                 "\"$d/\"\n");
  fs::permissions(files / "usb/create.sh", fs::perms::owner_all, fs::perm_options::add);
  write(files / "boot/kernel", std::string(700000, 'k'));
  const std::string partition = makeKey();
  ASSERT_FALSE(partition.empty());
  ASSERT_EQ(TestSupport::run(demo + " disc " + (work.path() / "key").string() + " " + files.string()), 0);
  step("disc_and_key", start);

  start = Clock::now();
  {
    QtTest::Wizard wizard(WizardServices::ofSystem());
    wizard.toSelectMedia(Control::CreateKeyTask);
    auto* drives = qobject_cast<QComboBox*>(wizard.control(Control::DriveList));
    ASSERT_NE(drives, nullptr);
    EXPECT_EQ(drives->currentText(), "E: ");
    QtTest::click(&wizard.host.nextButton());
    ASSERT_EQ(wizard.sheet.CurrentPage(), Page::FormatCopy);
    QtTest::click(&wizard.host.nextButton());
    ASSERT_EQ(wizard.sheet.CurrentPage(), Page::Complete);
    QtTest::click(&wizard.host.finishButton());
    EXPECT_EQ(wizard.host.closedWith(), 0);
    Platform::releaseDrives();
  }
  step("create_key_from_disc", start);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Copy operation from CD/DVD to USB Key completed successfully.");

  start = Clock::now();
  EXPECT_EQ(TestSupport::fsckFindings(partition), "");
  EXPECT_EQ(TestSupport::compareTrees(files, fromKey(partition, "disc")), "");
  step("checks", start);
}

} // namespace

#endif
