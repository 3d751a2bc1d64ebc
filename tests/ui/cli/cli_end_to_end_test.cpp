// The command line making keys on the wizard tests' machine: a key that is
// a real directory, the format and the boot-loader installer stood in for.
// Each run goes through the wizard's pages exactly as a person would.
#include "platform/program_runner.h"
#include "tests/support/iso_builder.h"
#include "tests/ui/cli/cli_bench.h"
#include "ui/cli/cli_texts.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using CliBench::RecordingConsole;
using WizardBench::Machine;

using WizardBench::alphaDefault;
using WizardBench::alphaEntry;
using WizardBench::betaEntry;

std::string message(uint32_t number) { return StringTable::text(number, UiLanguage::English); }

std::vector<std::string> create(const Machine& m, const std::string& fixture) {
  return {"create",
          "--source",
          TestSupport::fixturePath(fixture),
          "--key",
          CliBench::keyArgument(m),
          "--accept-licence",
          "--yes",
          "--progress=plain"};
}

// An image of one product made for one image a key, with a file of
// `fillerBytes` and the key size its definition asks for.
std::string makeGammaImage(const TestSupport::TempDir& dir, uint32_t minKeyMB, std::size_t fillerBytes) {
  TestSupport::IsoBuilder iso;
  const auto usb = iso.directory(TestSupport::IsoBuilder::Root, "usb");
  const std::string size = std::to_string(minKeyMB);
  iso.file(usb, "usbcreator.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cd_definition>\n"
           "  <name><name_xlate lang=\"en\">Gamma Disc</name_xlate></name>\n  <version>3.0</version>\n"
           "  <product_id>tarnwick-cli-gamma</product_id>\n"
           "  <min_key_size size_MB=\"" +
               size + "\" display_size=\"" + size +
               " MB\"/>\n  <volume_label>GAMMA</volume_label>\n  <filesystem_commands/>\n</cd_definition>\n");
  std::string filler(fillerBytes, '\0');
  for (std::size_t i = 0; i < filler.size(); ++i)
    filler[i] = static_cast<char>(i * 7 + i / 4096);
  iso.file(TestSupport::IsoBuilder::Root, "filler.bin", filler);
  const fs::path path = dir.path() / "gamma.iso";
  iso.save(path);
  // A test's own directory is a path the program takes as it is.
  return path.string();
}

TEST(CliEndToEnd, CreateThenAddAsTheWizardMakesThem) {
  Machine m;
  const std::string key = CliBench::keyArgument(m);
  m.key.write("/old.txt", "on the key before");

  RecordingConsole console;
  ASSERT_EQ(CliBench::run(m, console, create(m, "transfer_alpha.iso")), 0) << console.errors();
  EXPECT_EQ(console.output(), key + " made\n");
  ASSERT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.format.calls[0], std::make_pair(key + "\\", std::string()));
  ASSERT_EQ(m.system.programs.launches.size(), 1u);
  EXPECT_EQ(m.system.programs.launches[0].commandLine, std::string(TargetKey::InstallerProgram) + " -fma " + key);
  EXPECT_FALSE(fs::exists(m.key.host("/old.txt")));
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), m.key.host("/imgA")), "");
  const std::string shippedMenu = TestSupport::readWholeFile(m.programDirectory.path() / "syslinux.cfg");
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")), shippedMenu + alphaEntry + alphaDefault);

  // What will happen, then each step and each tenth of the copy.
  const std::string said = console.errors();
  for (const std::string& line :
       {std::string("The Alpha Rescue USB key will now be created.\n"), "USB key: " + key + " (7680 MB)\n",
        std::string("WARNING: All data on the target USB key will be deleted.\n"),
        "Everything on " + key + " will be erased.\n", std::string("Formatting USB Key...\n"),
        std::string("Make USB Key Bootable...\n"), std::string("Copying source files to USB key.  Please wait..\n"),
        std::string("The Alpha Rescue USB key was created successfully.\n")})
    EXPECT_NE(said.find(line), std::string::npos) << line << " not in:\n" << said;
  EXPECT_NE(said.find("Copying source files to USB key.  Please wait..  100%  "), std::string::npos) << said;

  // The second image, added by a second run.
  RecordingConsole adding;
  std::vector<std::string> add = create(m, "transfer_beta.iso");
  add[0] = "add";
  ASSERT_EQ(CliBench::run(m, adding, add), 0) << adding.errors();
  EXPECT_EQ(adding.output(), key + " made\n");
  EXPECT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.programs.launches.size(), 1u);
  EXPECT_EQ(adding.errors().find("will be erased"), std::string::npos);
  EXPECT_EQ(adding.errors().find("Formatting USB Key..."), std::string::npos);
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), m.key.host("/imgA")), "");
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_beta.expected"), m.key.host("/imgB")), "");
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/syslinux.cfg")),
            shippedMenu + alphaEntry + alphaDefault + betaEntry);
}

#ifndef _WIN32
// The installer's complaints, four without line ends as the system's own
// installer writes them on a loop device, run through the system's program
// runner: kept from the terminal while the key is made, shown a line each
// under the failure when it is not.
TEST(CliEndToEnd, TheInstallersOutputShowsOnlyWithItsFailure) {
  const std::string complaint = "Could not get geometry of device (Inappropriate ioctl for device)";
  setenv("TARNWICK_STAND_IN_OUTPUT", (complaint + complaint + complaint + complaint).c_str(), 1);
  for (int exitCode : {0, 1}) {
    Machine m;
    m.system.programs.run = [](const Platform::ProgramLaunch& launch, Platform::ProgramOutcome& outcome) {
      Platform::ProgramLaunch standIn = launch;
      standIn.commandLine.replace(0, standIn.commandLine.find(' '), TARNWICK_SYSLINUX_STAND_IN);
      return Platform::systemProgramRunner().runAndWait(standIn, outcome);
    };
    setenv("TARNWICK_STAND_IN_EXIT", std::to_string(exitCode).c_str(), 1);
    RecordingConsole console;
    testing::internal::CaptureStderr();
    const int exited = CliBench::run(m, console, create(m, "transfer_alpha.iso"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << exitCode;
    const std::string said = console.errors();
    if (exitCode == 0) {
      EXPECT_EQ(exited, 0) << said;
      EXPECT_EQ(said.find("Could not"), std::string::npos) << said;
    } else {
      EXPECT_EQ(exited, -1) << said;
      std::string report = message(Text::CopyInterrupted) + "\n";
      for (int i = 0; i < 4; ++i)
        report += complaint + "\n";
      EXPECT_NE(said.find("Make USB Key Bootable...\n" + report), std::string::npos) << said;
    }
  }
  unsetenv("TARNWICK_STAND_IN_OUTPUT");
  unsetenv("TARNWICK_STAND_IN_EXIT");
}
#endif

TEST(CliEndToEnd, VerificationPassesOnAFaithfulKey) {
  Machine m;
  RecordingConsole console;
  std::vector<std::string> arguments = create(m, "transfer_alpha.iso");
  arguments.push_back("--verify");
  ASSERT_EQ(CliBench::run(m, console, arguments), 0) << console.errors();
  // The copy's line reaches 100 % before verification starts.
  const size_t verifying = console.errors().find("Verifying the key against the image\n");
  ASSERT_NE(verifying, std::string::npos) << console.errors();
  EXPECT_NE(console.errors().rfind("Please wait..  100%  ", verifying), std::string::npos) << console.errors();
  // Every file of the image, before the commands moved and deleted some.
  EXPECT_NE(console.errors().find("Verified 7 files, "), std::string::npos) << console.errors();
  EXPECT_EQ(TestSupport::compareTrees(TestSupport::fixturePath("transfer_alpha.expected"), m.key.host("/imgA")), "");
}

TEST(CliEndToEnd, VerificationNamesAFileTheKeyHoldsOtherwise) {
  Machine m;
  const std::string key = CliBench::keyArgument(m);
  RecordingConsole console;
  // Between the extraction and the read-back, one byte on the key changes.
  console.onError = [&](const std::string& text) {
    if (text.rfind("Verifying the key", 0) != 0)
      return;
    std::fstream file(m.key.host("/imgA/filler.bin"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(1234567);
    file.put('\x5a' ^ static_cast<char>(file.peek()));
  };
  std::vector<std::string> arguments = create(m, "transfer_alpha.iso");
  arguments.push_back("--verify");
  EXPECT_EQ(CliBench::run(m, console, arguments), -1);
  EXPECT_EQ(console.output(), key + " not made\n");
  const std::string said = console.errors();
  EXPECT_NE(said.find(key + "/imgA/filler.bin differs from the image: byte 1234567 differs\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find(message(177) + "\n"), std::string::npos) << said;
  // The run ended before the commands: the menu source was never copied.
  EXPECT_FALSE(fs::exists(m.key.host("/imgA/alpha.cfg")));
}

#ifndef _WIN32
// Ctrl-C during the copy asks the wizard's question; a second one answers
// Yes and ends the run, no second one lets the copy finish.
TEST(CliEndToEnd, CtrlCDuringTheCopy) {
  TestSupport::TempDir images;
  // Large enough that the copy is still running when the question comes.
  const std::string image = makeGammaImage(images, 1, 48 << 20);
  for (const bool second : {true, false}) {
    SCOPED_TRACE(second ? "second Ctrl-C" : "one Ctrl-C");
    Machine m;
    RecordingConsole console;
    std::atomic<int> raised{0};
    console.onError = [&](const std::string& text) {
      const bool copying = text.rfind("Copying source files", 0) == 0 && raised == 0;
      const bool asked = text.find(message(176)) != std::string::npos && second;
      if (copying || asked) {
        ++raised;
        std::raise(SIGINT);
      }
    };
    const int exitCode = CliBench::run(m, console,
                                       {"create", "--source", image, "--key", CliBench::keyArgument(m),
                                        "--accept-licence", "--yes", "--progress=plain"},
                                       std::chrono::milliseconds(second ? 30000 : 100));
    const std::string said = console.errors();
    EXPECT_NE(said.find(message(176) + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("Press Ctrl-C again within"), std::string::npos) << said;
    if (second) {
      EXPECT_EQ(exitCode, -1);
      EXPECT_EQ(raised, 2);
      EXPECT_EQ(console.output(), CliBench::keyArgument(m) + " not made\n");
    } else {
      EXPECT_EQ(exitCode, 0);
      EXPECT_EQ(raised, 1);
      EXPECT_EQ(fs::file_size(m.key.host("/filler.bin")), 48u << 20);
    }
  }
}
#endif

#ifndef _WIN32
// The keys of one run are made from the image as it was opened for the
// first: taken away once that key's copy has begun, it still makes the
// second key, byte for byte the same.
TEST(CliEndToEnd, EveryKeyFromTheOneOpenedImage) {
  TestSupport::TempDir images;
  const std::string image = makeGammaImage(images, 1, 1 << 20);
  Machine m;
  TestSupport::TestDrive other(m.key, 'F');
  m.addKey(other, 1000);
  const std::string first = CliBench::keyArgument(m);
  const std::string second = std::string(1, other.letter()) + ":";

  RecordingConsole console;
  console.onError = [&](const std::string& text) {
    if (text.rfind("Copying source files", 0) == 0 && fs::exists(image))
      fs::remove(image);
  };
  EXPECT_EQ(CliBench::run(m, console,
                          {"create", "--source", image, "--key", first, "--key", second, "--accept-licence", "--yes",
                           "--progress=plain"}),
            0)
      << console.errors();
  EXPECT_FALSE(fs::exists(image));
  EXPECT_EQ(console.output(), first + " made\n" + second + " made\n");
  const std::string written = TestSupport::readWholeFile(m.key.host("/filler.bin"));
  EXPECT_EQ(written.size(), 1u << 20);
  EXPECT_TRUE(TestSupport::readWholeFile(other.host("/filler.bin")) == written);
}
#endif

// Several keys from one source: each gets its result line; one refused
// makes the exit code a failure while the others are still made.
TEST(CliEndToEnd, TwoKeysTheSecondTooSmall) {
  TestSupport::TempDir images;
  const std::string image = makeGammaImage(images, 1000, 4096);
  Machine m;
  TestSupport::TestDrive small(m.key, 'F');
  const char smallLetter = small.letter();
  m.addKey(small, 500);
  const std::string first = CliBench::keyArgument(m);
  const std::string second = std::string(1, smallLetter) + ":";

  RecordingConsole console;
  EXPECT_EQ(CliBench::run(m, console,
                          {"create", "--source", image, "--key", first, "--key", second, "--accept-licence", "--yes"}),
            -1);
  EXPECT_EQ(console.output(), first + " made\n" + second + " not made\n") << console.errors();
  EXPECT_TRUE(fs::exists(m.key.host("/filler.bin")));
  ASSERT_EQ(m.system.format.calls.size(), 1u);
  EXPECT_EQ(m.system.format.calls[0], std::make_pair(first + "\\", std::string("GAMMA")));
  const std::string tooSmall = formatText(message(109).c_str(), smallLetter, 500, 1000, "1000 MB");
  EXPECT_NE(console.errors().find(tooSmall + "\n"), std::string::npos) << console.errors();
}

// A key whose run ends the program (its format failed) is not made, and
// says why above its line; the keys after it were never started, and their
// lines say so rather than a bare "not made".
TEST(CliEndToEnd, KeysAfterOneThatEndedTheRunSayTheyWereNotStarted) {
  TestSupport::TempDir images;
  const std::string image = makeGammaImage(images, 1, 4096);
  Machine m;
  TestSupport::TestDrive other(m.key, 'F');
  m.addKey(other, 1000);
  m.system.format.events = {Platform::FormatEvent::done(false)};
  const std::string first = CliBench::keyArgument(m);
  const std::string second = std::string(1, other.letter()) + ":";

  RecordingConsole console;
  EXPECT_EQ(CliBench::run(m, console,
                          {"create", "--source", image, "--key", first, "--key", second, "--accept-licence", "--yes"}),
            -1);
  EXPECT_EQ(console.output(),
            first + " not made\n" + second + " not made: the run ended before this key was started\n");
  EXPECT_NE(console.errors().find("An error occurred while trying to format the USB key."), std::string::npos)
      << console.errors();
  EXPECT_EQ(m.system.format.calls.size(), 1u);
}

} // namespace
