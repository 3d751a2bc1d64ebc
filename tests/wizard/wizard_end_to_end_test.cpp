// The whole wizard, splash to Finish, onto a key that is a real directory:
// a new multi-image key from one image, a second image added to it, a key
// from a CD/DVD through its creation script, and what a failure or a cancel
// on the way does.
#include "tests/wizard/wizard_bench.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mount.h>
#endif

namespace fs = std::filesystem;

namespace {

using WizardBench::Machine;
using WizardBench::makeFromImage;

using WizardBench::alphaDefault;
using WizardBench::alphaEntry;
using WizardBench::betaEntry;

fs::path expectedTree(const char* name) { return fs::path(TestSupport::fixturePath(name)); }

// The reported byte counts never go back and end at the total.
void expectProgressRisesToTheTotal(const std::vector<TransferProgress>& reports) {
  ASSERT_FALSE(reports.empty());
  uint64_t last = 0;
  for (const TransferProgress& report : reports) {
    EXPECT_GE(report.bytesDone, last);
    last = report.bytesDone;
  }
  EXPECT_EQ(reports.back().kind, TransferProgress::Kind::Image);
  EXPECT_GT(reports.back().bytesTotal, 2000000u);
  EXPECT_EQ(reports.back().bytesDone, reports.back().bytesTotal);
  EXPECT_EQ(reports.back().filesDone, reports.back().filesTotal);
}

} // namespace

TEST(WizardEndToEnd, NewKeyFromAnImageThenASecondImageAdded) {
  Machine m;
  const std::string key(1, m.keyLetter);
  m.key.write("/old.txt", "on the key before");

  // A new key from the first image.
  makeFromImage(m, CreateKey, "transfer_alpha.iso");
  TestSupport::MemoryControls& format = m.host().page(Page::FormatCopy);
  EXPECT_EQ(format.text(Control::ProductLine), "The Alpha Rescue USB key will now be created.");
  EXPECT_TRUE(format.at(Control::Warning).visible);
  EXPECT_EQ(format.text(Control::Status), "Copying source files to USB key.  Please wait..\nNOTE: This operation may "
                                          "take an extended period of time and is dependent on the size of the CD/DVD "
                                          "and the speed of the USB port and key.");
  const std::string copying = format.text(Control::Status);
  EXPECT_EQ(format.at(Control::Status).textsSet,
            (std::vector<std::string>{"", "Formatting USB Key...", "Make USB Key Bootable...", copying}));
  // The host is told each step as its name shows, not left to compare texts.
  EXPECT_EQ(m.host().steps,
            (std::vector<CreationStep>{CreationStep::Formatting, CreationStep::MakingBootable, CreationStep::Copying}));
  EXPECT_EQ(format.at(Control::Animation).clipResource, Resource::CopyClip);
  EXPECT_EQ(format.at(Control::Animation).clip, TestSupport::MemoryControls::Clip::None);

  ASSERT_EQ(m.sheet->CurrentPage(), Page::Complete);
  EXPECT_TRUE(m.host().messages().empty()) << m.host().messageTexts().at(0);
  // Formatted with no label (the menu names the image), made bootable.
  ASSERT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.format.calls[0], std::make_pair(key + ":\\", std::string()));
  ASSERT_EQ(m.system.programs.launches.size(), 1u);
  EXPECT_EQ(m.system.programs.launches[0].commandLine, std::string(TargetKey::InstallerProgram) + " -fma " + key + ":");
  EXPECT_FALSE(fs::exists(m.key.host("/old.txt")));
  EXPECT_EQ(TestSupport::compareTrees(expectedTree("transfer_alpha.expected"), m.key.host("/imgA")), "");
  const std::string shippedMenu = TestSupport::readWholeFile(m.programDirectory.path() / "syslinux.cfg");
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")), shippedMenu + alphaEntry + alphaDefault);
  EXPECT_TRUE(fs::exists(m.key.host("/nwmboot.cfg")));
  expectProgressRisesToTheTotal(m.host().progress);

  // The complete page: only Finish, no way back, the readme offered.
  TestSupport::MemoryControls& complete = m.host().page(Page::Complete);
  EXPECT_EQ(complete.text(Control::Result), "The Alpha Rescue USB key was created successfully.");
  EXPECT_TRUE(complete.checked(Control::ViewReadme));
  EXPECT_TRUE(complete.at(Control::ViewReadme).visible);
  EXPECT_FALSE(complete.at(Control::ViewLog).visible);
  EXPECT_TRUE(m.host().buttons.finish);
  EXPECT_FALSE(m.host().buttons.back);
  EXPECT_FALSE(m.host().buttons.next);
  m.sheet->Push(Page::FormatCopy); // even with somewhere to go back to
  m.sheet->EnableBackNext(true);
  m.host().back();
  EXPECT_EQ(m.sheet->CurrentPage(), Page::Complete);
  m.sheet->SetButtons(CWizard97::Finish);

  // Finish opens the readme, taken out of the image into a text file.
  m.host().finish();
  EXPECT_EQ(m.host().closedWith, 0);
  EXPECT_FALSE(m.host().ended);
  ASSERT_EQ(m.host().viewerStarted.size(), 1u);
  const std::string readme = m.host().viewerStarted[0];
  EXPECT_EQ(readme.substr(readme.size() - 4), ".txt");
  std::string readmeHost;
#ifdef _WIN32
  readmeHost = readme;
#else
  ASSERT_TRUE(Platform::hostPath(readme.c_str(), readmeHost));
#endif
  EXPECT_EQ(TestSupport::readWholeFile(readmeHost), "Alpha Rescue readme\n");
  fs::remove(readmeHost);
  EXPECT_EQ(m.host().busy, 0);

  // The second image, added to the same key by a new run of the program.
  m.restart();
  makeFromImage(m, AddImage, "transfer_beta.iso");
  ASSERT_EQ(m.sheet->CurrentPage(), Page::Complete);
  EXPECT_TRUE(m.host().messages().empty());
  EXPECT_FALSE(m.host().page(Page::FormatCopy).at(Control::Warning).visible);
  EXPECT_EQ(m.host().page(Page::FormatCopy).at(Control::Status).textsSet, (std::vector<std::string>{"", copying}));
  EXPECT_EQ(m.host().steps, std::vector<CreationStep>{CreationStep::Copying});
  // Neither formatted again nor given its boot loader again.
  EXPECT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.programs.launches.size(), 1u);
  EXPECT_EQ(TestSupport::compareTrees(expectedTree("transfer_alpha.expected"), m.key.host("/imgA")), "");
  EXPECT_EQ(TestSupport::compareTrees(expectedTree("transfer_beta.expected"), m.key.host("/imgB")), "");
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")),
            shippedMenu + alphaEntry + alphaDefault + betaEntry);
  EXPECT_EQ(m.host().page(Page::Complete).text(Control::Result), "The Beta Tools USB key was created successfully.");
  expectProgressRisesToTheTotal(m.host().progress);

  // Unchecked, the readme is not opened.
  m.host().click(Control::ViewReadme);
  m.host().finish();
  EXPECT_EQ(m.host().closedWith, 0);
  EXPECT_TRUE(m.host().viewerStarted.empty());
}

// A product made for one image per key: the volume gets its label, the
// image fills the key's root and no boot menu is written.
TEST(WizardEndToEnd, SingleImageKeyGetsTheLabelAndNoMenu) {
  Machine m;
  m.overrideDefinition("tarnwick-wizard-select", "<cd_definition>\n"
                                                 "  <name><name_xlate lang=\"en\">Select Test</name_xlate></name>\n"
                                                 "  <product_id>tarnwick-wizard-select</product_id>\n"
                                                 "  <volume_label>SELECTKEY</volume_label>\n"
                                                 "  <filesystem_commands/>\n"
                                                 "</cd_definition>\n");
  makeFromImage(m, CreateKey, "wizard_select.iso");
  ASSERT_EQ(m.sheet->CurrentPage(), Page::Complete);
  ASSERT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.format.calls[0].second, "SELECTKEY");
  EXPECT_FALSE(fs::exists(m.key.host("/syslinux.cfg")));
  EXPECT_TRUE(fs::exists(m.key.host("/filler.bin")));
  EXPECT_TRUE(fs::exists(m.key.host("/usb/usbcreator.xml")));
  // No readme in the definition: nothing to offer.
  EXPECT_FALSE(m.host().page(Page::Complete).at(Control::ViewReadme).visible);
  m.host().finish();
  EXPECT_TRUE(m.host().viewerStarted.empty());
  EXPECT_EQ(m.host().closedWith, 0);
}

// What must not be called a made key: a format that failed, a boot loader
// that was not installed, an image that did not fit. Each shows its message
// and ends the program with -1 instead of reaching the complete page.
TEST(WizardEndToEnd, FailuresEndTheRunWithTheirMessages) {
  const std::string interrupted =
      "Unexpected interruption occurred during copy operation. USB key may not be functional. Exiting the application.";
  struct Case {
    const char* what;
    std::function<void(Machine&)> prepare;
    std::vector<std::string> messages;
    std::vector<int> systemErrors;
    // Beneath the one message.
    std::vector<std::string> details = {};
  } cases[] = {
      {"format failed",
       [](Machine& m) {
         m.system.format.events = {Platform::FormatEvent::done(false)};
       },
       {"An error occurred while trying to format the USB key."},
       {}},
      {"format refused, with the service's reason",
       [](Machine& m) {
         m.system.format.events = {Platform::FormatEvent::done(false, "the key's disk is gone")};
       },
       {"An error occurred while trying to format the USB key."},
       {},
       {"the key's disk is gone"}},
      {"installer exited with 1", [](Machine& m) { m.system.programs.outcome.exitCode = 1; }, {interrupted}, {}},
      {"installer exited with 1 and said why",
       [](Machine& m) {
         m.system.programs.outcome.exitCode = 1;
         m.system.programs.outcome.output = "syslinux.exe: E: the disk has no PC partition table\n";
       },
       {interrupted},
       {},
       {"syslinux.exe: E: the disk has no PC partition table"}},
      {"installer missing",
       [](Machine& m) {
         m.system.programs.starts = false;
         m.system.programs.outcome.startError = 2;
       },
       {interrupted},
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.prepare(m);
    makeFromImage(m, CreateKey, "transfer_alpha.iso");
    EXPECT_EQ(m.host().ended, -1);
    EXPECT_EQ(m.host().messageTexts(), c.messages);
    EXPECT_EQ(m.host().systemErrors, c.systemErrors);
    for (const TestSupport::ShownMessage& shown : m.host().messages()) {
      EXPECT_EQ(shown.icon, MessageIcon::Error);
      EXPECT_EQ(shown.details, c.details);
    }
    EXPECT_FALSE(m.host().closedWith);
    EXPECT_FALSE(fs::exists(m.key.host("/imgA")));
  }
}

// A key pulled out as the run ends: what it wrote is in the system's cache
// only, and its flush fails. The system's reason, 177 and -1, not "created
// successfully".
TEST(WizardEndToEnd, KeyWhoseWritesDidNotReachItIsNotCalledMade) {
  Machine m;
  m.volumes.flushError = 5;
  makeFromImage(m, CreateKey, "transfer_alpha.iso");
  EXPECT_EQ(m.host().ended, -1);
  EXPECT_EQ(m.host().systemErrors, std::vector<int>{5});
  EXPECT_EQ(m.host().messageTexts(), std::vector<std::string>{"Unexpected interruption occurred during copy "
                                                              "operation. USB key may not be functional. Exiting "
                                                              "the application."});
  EXPECT_FALSE(m.host().closedWith);
}

#ifndef _WIN32
// A key that fills up while the image is extracted: message 177 and -1,
// not "created successfully".
TEST(WizardEndToEnd, KeyThatFillsUpIsNotCalledMade) {
  Machine m;
  if (mount("tmpfs", m.key.host().c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no tmpfs mount here (needs root)";
  struct Unmount {
    fs::path at;
    ~Unmount() { umount(at.c_str()); }
  } unmount{m.key.host()};
  makeFromImage(m, CreateKey, "transfer_alpha.iso");
  EXPECT_EQ(m.host().ended, -1);
  EXPECT_EQ(m.host().messageTexts(), std::vector<std::string>{"Unexpected interruption occurred during copy "
                                                              "operation. USB key may not be functional. Exiting "
                                                              "the application."});
  EXPECT_TRUE(m.host().messages()[0].fromWorker);
}
#endif

namespace {

// The system's scripts, with a note of every kill.
class WatchedScripts : public ScriptRunner {
public:
  bool run(const std::string& call, const std::function<void(uint32_t)>& started, int& error) override {
    return systemScriptRunner().run(call, started, error);
  }
  void killTree(uint32_t processId) override {
    killed.push_back(processId);
    systemScriptRunner().killTree(processId);
  }
  std::vector<uint32_t> killed;
};

template <class Condition> bool within(std::chrono::seconds limit, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

const std::string stillCopying = "Copy still in progress, USB key might not be fully functional if you close the "
                                 "app.  Are you sure you wish to close the application?";

} // namespace

// Cancel while an image is being added: the question comes with the
// animation stopped; No or Cancel lets the transfer finish on the complete
// page, Yes ends the program at once, and for an image no command is run.
TEST(WizardEndToEnd, CancelDuringTheTransferAsks) {
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Yes}) {
    SCOPED_TRACE(static_cast<int>(answer));
    Machine m;
    WatchedScripts scripts;
    m.scripts = &scripts;
    m.key.write("/nwmboot.cfg", "marker");
    m.key.write("/syslinux.cfg", "menu\n");
    // The transfer waits until the question has been answered, so that the
    // cancel surely arrives while it runs.
    std::atomic<bool> answered{false};
    m.host().beforeWork = [&] { within(std::chrono::seconds(10), [&] { return answered.load(); }); };
    bool posted = false;
    m.host().whileWaiting = [&] {
      if (!posted)
        m.host().posted.push_back([&] { m.sheet->PressCancel(); });
      posted = true;
    };
    TestSupport::MemoryControls::Clip clipWhenAsked = TestSupport::MemoryControls::Clip::None;
    SheetButtons buttonsWhenAsked;
    m.host().answer = [&](const TestSupport::ShownMessage& shown) {
      if (shown.text == stillCopying) {
        clipWhenAsked = m.host().page(Page::FormatCopy).at(Control::Animation).clip;
        buttonsWhenAsked = m.host().buttons;
      }
      answered = true;
      return answer;
    };
    makeFromImage(m, AddImage, "transfer_beta.iso");

    ASSERT_FALSE(m.host().messages().empty());
    const TestSupport::ShownMessage question = m.host().messages()[0];
    EXPECT_EQ(question.text, stillCopying);
    EXPECT_EQ(question.icon, MessageIcon::Warning);
    EXPECT_EQ(question.buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(clipWhenAsked, TestSupport::MemoryControls::Clip::Stopped);
    // While the copy runs only Cancel works.
    EXPECT_TRUE(buttonsWhenAsked.cancel);
    EXPECT_FALSE(buttonsWhenAsked.back || buttonsWhenAsked.next || buttonsWhenAsked.finish);
    EXPECT_TRUE(scripts.killed.empty());
    if (answer == MessageAnswer::Yes) {
      EXPECT_EQ(m.host().ended, -1);
      EXPECT_EQ(m.sheet->CurrentPage(), Page::FormatCopy);
    } else {
      EXPECT_FALSE(m.host().ended);
      EXPECT_EQ(m.host().messages().size(), 1u);
      EXPECT_EQ(m.sheet->CurrentPage(), Page::Complete);
      EXPECT_EQ(TestSupport::compareTrees(expectedTree("transfer_beta.expected"), m.key.host("/imgB")), "");
    }
  }
}

namespace {

// The definition of a multi-image CD/DVD whose creation script is `script`.
std::string discDefinition(const std::string& script, const std::string& directory = "imgD") {
  return "<cd_definition>\n"
         "  <name><name_xlate lang=\"en\">Disc Product</name_xlate></name>\n"
         "  <version>4.0</version>\n"
         "  <readme_file lang=\"en\">readme.txt</readme_file>\n"
         "  <multiboot_support>yes</multiboot_support>\n"
         "  <multiboot_directory>" +
         directory +
         "</multiboot_directory>\n"
         "  <multiboot_config_filename>disc.cfg</multiboot_config_filename>\n"
         "  <timeout_value>10</timeout_value>\n"
         "  <scripts><windows><creation>" +
         script + "</creation></windows></scripts>\n</cd_definition>\n";
}

// From the select-media page, with the preselected CD/DVD, to the complete
// page, the script's copy reported complete.
void makeFromDisc(Machine& m, TaskMode task) {
  m.toSelectMedia(task);
  m.host().next();
  ASSERT_EQ(m.sheet->CurrentPage(), Page::FormatCopy) << ::testing::PrintToString(m.host().messageTexts());
  m.host().next();
  ASSERT_EQ(m.sheet->CurrentPage(), Page::Complete);
  EXPECT_EQ(m.host().messageTexts(),
            std::vector<std::string>{"Copy operation from CD/DVD to USB Key completed successfully."});
  EXPECT_EQ(m.host().messages()[0].icon, MessageIcon::Information);
}

// Another disc of the product in the same drive, added to the key made from
// the first: the script puts it in imgE, beside imgD.
void addSecondDisc(Machine& m, const std::function<void(const std::string&, const std::string&)>& write,
                   const std::string& script, const fs::path& disc) {
  write("usb/usbcreator.xml", discDefinition(script, "imgE"));
  write("second.txt", "only on the second disc\n");
  m.restart();
  makeFromDisc(m, AddImage);
  EXPECT_EQ(TestSupport::compareTrees(disc, m.key.host("/imgE")), "");
  EXPECT_TRUE(fs::exists(m.key.host("/imgD/readme.txt")));
  EXPECT_FALSE(fs::exists(m.key.host("/imgD/second.txt")));
  const std::string menu = TestSupport::readWholeFile(m.key.host("/syslinux.cfg"));
  EXPECT_NE(menu.find("APPEND imgD/disc.cfg mainmenu.cfg"), std::string::npos);
  EXPECT_NE(menu.find("APPEND imgE/disc.cfg mainmenu.cfg"), std::string::npos);
  EXPECT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.programs.launches.size(), 1u);
  m.host().finish();
  EXPECT_EQ(m.host().closedWith, 0);
}

} // namespace

#ifndef _WIN32
namespace {

// A CD/DVD in drive D: whose creation script is `script`.
void insertDisc(TestSupport::TestDrive& disc, const std::string& script) {
  disc.write("/usb/usbcreator.xml", discDefinition("usb\\create.sh"));
  auto path = disc.write("/usb/create.sh", "#!/bin/sh\n" + script);
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  disc.write("/readme.txt", "Disc readme\n");
  disc.write("/boot/kernel", std::string(300000, 'k'));
}

// Copies the disc into the key's image directory, as a product's script does.
const char* const copyAll =
    "d=$TARNWICK_DRIVE_TABLE/$(echo \"$2\" | tr A-Z a-z)/$3\n"
    "mkdir -p \"$d\" && cp -r \"$TARNWICK_DRIVE_TABLE/$(echo \"$1\" | tr A-Z a-z)/.\" \"$d/\"\n";

} // namespace

TEST(WizardEndToEnd, KeyFromACdDvdThroughItsScriptThenASecondDiscAdded) {
  Machine m;
  TestSupport::TestDrive disc(m.key, 'D', "cdrom", "DISC_PRODUCT");
  insertDisc(disc, copyAll);
  makeFromDisc(m, CreateKey);
  TestSupport::MemoryControls& select = m.host().page(Page::SelectMedia);
  EXPECT_EQ(select.listEntry(Control::DriveList, select.selection(Control::DriveList)), "D: DISC_PRODUCT");
  EXPECT_EQ(m.host().page(Page::FormatCopy).text(Control::ProductLine),
            "The Disc Product USB key will now be created.");
  EXPECT_EQ(TestSupport::compareTrees(disc.host(), m.key.host("/imgD")), "");
  EXPECT_NE(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")).find("APPEND imgD/disc.cfg mainmenu.cfg"),
            std::string::npos);
  EXPECT_EQ(m.host().page(Page::Complete).text(Control::Result), "The Disc Product USB key was created successfully.");
  m.host().finish();
  EXPECT_EQ(m.host().viewerStarted, std::vector<std::string>{"D:\\readme.txt"});
  EXPECT_EQ(m.host().closedWith, 0);

  addSecondDisc(
      m, [&](const std::string& relative, const std::string& bytes) { disc.write("/" + relative, bytes); },
      "usb\\create.sh", disc.host());
}

// Yes to the question while the script runs, or an end the program is told
// of (no question then): the script and what it started are ended, the
// transfer is waited for, and the program ends with -1 and nothing more said.
TEST(WizardEndToEnd, ConfirmedCancelKillsTheScriptTree) {
  for (bool told : {false, true}) {
    SCOPED_TRACE(told ? "end asked" : "Yes to the question");
    Machine m;
    TestSupport::TempDir scratch;
    const fs::path childFile = scratch.path() / "child.pid";
    TestSupport::TestDrive disc(m.key, 'D', "cdrom", "DISC_PRODUCT");
    insertDisc(disc, "sleep 60 &\necho $! > '" + childFile.string() + "'\nwait\n");
    WatchedScripts scripts;
    m.scripts = &scripts;
    bool posted = false;
    m.host().whileWaiting = [&] {
      if (!posted && fs::exists(childFile) && fs::file_size(childFile) > 0) {
        posted = true;
        m.host().posted.push_back([&] {
          if (told)
            m.sheet->EndAsConfirmedCancel();
          else
            m.sheet->PressCancel();
        });
      }
    };
    m.host().answer = [](const TestSupport::ShownMessage& shown) {
      return shown.text == stillCopying ? MessageAnswer::Yes : MessageAnswer::Ok;
    };
    m.toSelectMedia(CreateKey);
    m.host().next();
    m.host().next();

    EXPECT_EQ(m.host().ended, -1);
    EXPECT_EQ(m.host().messageTexts(), told ? std::vector<std::string>{} : std::vector<std::string>{stillCopying});
    // Under load the script's start may be told after the cancel came: the
    // cancel then found no process yet (0, which kills nothing) and the
    // start ends the script itself. Either way the last kill is the script's.
    ASSERT_FALSE(scripts.killed.empty());
    ASSERT_LE(scripts.killed.size(), 2u);
    EXPECT_EQ(scripts.killed.back(), m.sheet->source.scriptProcessId);
    long child = 0;
    std::ifstream(childFile) >> child;
    ASSERT_GT(child, 0);
    auto gone = [](long pid) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      return !stat || !std::getline(stat, line) || line.substr(line.rfind(')') + 2, 1) == "Z";
    };
    EXPECT_TRUE(within(std::chrono::seconds(5), [&] { return gone(child); }));
    EXPECT_TRUE(gone(static_cast<long>(scripts.killed.back())));
  }
}
#endif

#ifdef _WIN32
// The CD/DVD source under Windows: drive R:, made a CD/DVD drive before Wine
// started (tools/test-all.sh), with a batch file as the creation script.
TEST(WizardEndToEnd, KeyFromACdDvdThroughItsBatchScriptThenASecondDiscAdded) {
  if (GetDriveTypeA("R:\\") != DRIVE_CDROM)
    GTEST_SKIP() << "R: is no CD/DVD drive here";
  // Wine's mount manager may still be bringing the drive up.
  ASSERT_TRUE(within(std::chrono::seconds(10), [] { return GetFileAttributesA("R:\\") != INVALID_FILE_ATTRIBUTES; }));
  const fs::path disc = "R:\\";
  // An empty drive root cannot even be listed: it has no "." entry.
  auto empty = [&] {
    std::error_code none;
    for (auto it = fs::directory_iterator(disc, none); !none && it != fs::directory_iterator(); it.increment(none))
      fs::remove_all(it->path());
  };
  empty();
  struct Emptied {
    std::function<void()> empty;
    ~Emptied() { empty(); }
  } emptied{empty};
  auto write = [&](const std::string& relative, const std::string& bytes) {
    fs::create_directories((disc / relative).parent_path());
    std::ofstream(disc / relative, std::ios::binary) << bytes;
  };
  write("usb/usbcreator.xml", discDefinition("usb\\create.bat"));
  write("usb/create.bat", "@echo off\r\nxcopy %1\\ %2\\%3\\ /E /I /Q /Y >NUL\r\n");
  write("readme.txt", "Disc readme\n");
  write("boot/kernel", std::string(300000, 'k'));

  Machine m;
  makeFromDisc(m, CreateKey);
  TestSupport::MemoryControls& select = m.host().page(Page::SelectMedia);
  EXPECT_EQ(select.listEntry(Control::DriveList, select.selection(Control::DriveList)).substr(0, 3), "R: ");
  EXPECT_EQ(TestSupport::compareTrees(disc, m.key.host("/imgD")), "");
  m.host().finish();
  EXPECT_EQ(m.host().viewerStarted, std::vector<std::string>{"R:\\readme.txt"});
  EXPECT_EQ(m.host().closedWith, 0);

  addSecondDisc(m, write, "usb\\create.bat", disc);
}
#endif

#ifdef _WIN32
// SYSLINUX's own installer, as the release ships it, run by the system's
// program runner on the test's key: under Wine it cannot install there (the
// key is a directory, and a letter linked while Wine runs may not even be
// seen), and the wizard reads its exit code, says so and ends with -1,
// never calling the key made. (Beside the test program is no installer, so
// the one in the working directory runs.)
TEST(WizardEndToEnd, ShippedInstallerThatCannotInstallEndsTheRun) {
  TestSupport::TempDir work;
  fs::copy_file(fs::path(TARNWICK_SYSLINUX_BUILD_DIR) / "syslinux.exe", work.path() / TargetKey::InstallerProgram);
  const fs::path saved = fs::current_path();
  fs::current_path(work.path());
  Machine m;
  m.programs = &Platform::systemProgramRunner();
  makeFromImage(m, CreateKey, "transfer_alpha.iso");
  fs::current_path(saved);
  EXPECT_EQ(m.host().ended, -1);
  EXPECT_EQ(m.host().messageTexts(),
            std::vector<std::string>{"Unexpected interruption occurred during copy operation. USB key may not be "
                                     "functional. Exiting the application."});
  EXPECT_TRUE(m.host().systemErrors.empty()) << "the installer did not start";
  EXPECT_FALSE(m.host().closedWith);
  EXPECT_FALSE(fs::exists(m.key.host("/ldlinux.sys")));
}
#endif
