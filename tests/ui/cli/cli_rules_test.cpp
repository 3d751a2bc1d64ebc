// What the command line refuses before the key is touched, what it asks, the
// licence it shows, and the drives it lists.
#include "tests/ui/cli/cli_bench.h"
#include "tests/wizard/names_image.h"
#include "ui/cli/cli_texts.h"
#include "wizard/string_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

using CliBench::RecordingConsole;
using WizardBench::Machine;

std::vector<std::string> create(const Machine& m, std::vector<std::string> more) {
  std::vector<std::string> arguments{"create", "--source", TestSupport::fixturePath("transfer_alpha.iso"), "--key",
                                     CliBench::keyArgument(m)};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

void expectKeyUntouched(const Machine& m) {
  EXPECT_TRUE(m.system.format.calls.empty());
  EXPECT_TRUE(m.system.programs.launches.empty());
  EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/old.txt")), "kept");
  EXPECT_FALSE(fs::exists(m.key.host("/imgA")));
}

TEST(CliRules, RefusedBeforeAnythingIsLookedAt) {
  const std::string usage = cliText(CliText::Usage, UiLanguage::English);
  const struct {
    const char* what;
    std::vector<std::string> more;
    bool terminal;
    std::string error;
  } cases[] = {
      {"usage error",
       {"--accept-licence", "--yes", "--bogus"},
       true,
       "tarnwick-cli: unknown argument \"--bogus\"\n" + usage},
      {"usage error in the language chosen",
       {"--lang", "ja", "--accept-licence", "--yes", "--bogus"},
       true,
       "tarnwick-cli: 不明な引数です: \"--bogus\"\n" + std::string(cliText(CliText::Usage, UiLanguage::Japanese))},
      {"licence not accepted", {"--yes"}, true, cliText(CliText::LicenceNotAccepted, UiLanguage::English)},
      {"no terminal and no --yes",
       {"--accept-licence"},
       false,
       cliText(CliText::NoTerminalToConfirm, UiLanguage::English)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.key.write("/old.txt", "kept");
    RecordingConsole console;
    console.terminalInput = c.terminal;
    EXPECT_EQ(CliBench::run(m, console, create(m, c.more)), 2);
    EXPECT_EQ(console.errors(), c.error);
    EXPECT_EQ(console.output(), "");
    expectKeyUntouched(m);
  }
}

TEST(CliRules, OnATerminalOnlyYesGoesOn) {
  for (const char* typed : {"no", "y", "YES", ""}) {
    SCOPED_TRACE(typed);
    Machine m;
    m.key.write("/old.txt", "kept");
    RecordingConsole console;
    console.terminalInput = true;
    console.typed = {typed};
    // Declined on the format/copy page: the wizard's cancel there.
    EXPECT_EQ(CliBench::run(m, console, create(m, {"--accept-licence"})), -1);
    EXPECT_NE(console.errors().find("Type yes to go on: "), std::string::npos);
    EXPECT_NE(console.errors().find("Not confirmed: nothing was written to"), std::string::npos);
    EXPECT_EQ(console.output(), CliBench::keyArgument(m) + " not made\n");
    expectKeyUntouched(m);
  }
  Machine m;
  RecordingConsole console;
  console.terminalInput = true;
  console.typed = {"yes"};
  EXPECT_EQ(CliBench::run(m, console, create(m, {"--accept-licence"})), 0) << console.errors();
  EXPECT_EQ(m.system.format.calls.size(), 1u);
}

// A key above 32999 MB: refused with the wizard's question and exit code 2
// unless --large-key is given; with --yes too it is made without a
// question, and on a terminal the question is shown where yes is asked.
// The key of 32999 MB is made as before.
TEST(CliRules, AKeyAbove32999MegabytesNeedsLargeKey) {
  const std::string question = "The selected USB disk %c: (65536 MB, Key Stick) is larger than 32999 MB.";
  const struct {
    const char* what;
    uint32_t sizeMB;
    std::vector<std::string> more;
    const char* typed; // null: no terminal
    int exitCode;
    bool asked; // the question is printed
  } cases[] = {
      {"refused with --yes alone", 65536, {"--yes"}, nullptr, 2, true},
      {"refused on a terminal", 65536, {}, "yes", 2, true},
      {"--large-key with --yes", 65536, {"--large-key", "--yes"}, nullptr, 0, false},
      {"--large-key, yes typed", 65536, {"--large-key"}, "yes", 0, true},
      {"--large-key, no typed", 65536, {"--large-key"}, "no", -1, true},
      {"a key of 32999 MB", 32999, {"--yes"}, nullptr, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m(c.sizeMB);
    m.key.write("/old.txt", "kept");
    RecordingConsole console;
    console.terminalInput = c.typed != nullptr;
    if (c.typed)
      console.typed = {c.typed};
    std::vector<std::string> more = c.more;
    more.push_back("--accept-licence");
    EXPECT_EQ(CliBench::run(m, console, create(m, more)), c.exitCode) << console.errors();
    std::string asked = question;
    asked.replace(asked.find("%c"), 2, CliBench::keyArgument(m).substr(0, 1));
    EXPECT_EQ(console.errors().find(asked) != std::string::npos, c.asked) << console.errors();
    const bool refused = c.exitCode == 2;
    const std::string hint = "is larger than 32999 MB: to make a key on it, give --large-key together with --yes.";
    EXPECT_EQ(console.errors().find(hint) != std::string::npos, refused) << console.errors();
    EXPECT_EQ(console.output(), CliBench::keyArgument(m) + (c.exitCode == 0 ? " made\n" : " not made\n"));
    if (c.exitCode == 0) {
      EXPECT_EQ(m.system.format.calls.size(), 1u);
    } else {
      expectKeyUntouched(m);
    }
  }
}

TEST(CliRules, LicenceShownAndRequired) {
  Machine m;
  RecordingConsole shown;
  EXPECT_EQ(CliBench::run(m, shown, {"licence"}), 0);
  EXPECT_EQ(shown.output(), TestSupport::readWholeFile(m.programDirectory.path() / "eula.en"));

  // Without the file the wizard cannot show the licence, so no key is made.
  fs::remove(m.programDirectory.path() / "eula.en");
  m.key.write("/old.txt", "kept");
  const std::string missing =
      formatText(StringTable::text(110, UiLanguage::English), (m.programDirectory.str() + "\\eula.en").c_str());
  RecordingConsole printing;
  EXPECT_EQ(CliBench::run(m, printing, {"licence"}), -1);
  EXPECT_EQ(printing.errors(), missing + "\n");
  RecordingConsole making;
  EXPECT_EQ(CliBench::run(m, making, create(m, {"--accept-licence", "--yes"})), -1);
  EXPECT_NE(making.errors().find(missing + "\n"), std::string::npos) << making.errors();
  EXPECT_EQ(making.output(), CliBench::keyArgument(m) + " not made\n");
  expectKeyUntouched(m);
}

// The licence is printed as UTF-8: the Japanese one (code page 932), chosen
// with --lang or without it on a Japanese system, and the English one (code
// page 1252), chosen likewise.
TEST(CliRules, LicenceIsPrintedAsUtf8) {
  struct Case {
    const char* systemLanguage;
    std::vector<std::string> arguments;
    const char* file;
    std::string bytes; // empty: the shipped file
    std::string start;
  } cases[] = {
      // The shipped file's first line names the agreement.
      {"en", {"licence", "--lang", "ja"}, "eula.ja", "", "Tarnwick エンドユーザー使用許諾契約書\r\n"},
      {"ja", {"licence"}, "eula.ja", "", "Tarnwick エンドユーザー使用許諾契約書\r\n"},
      {"en", {"licence"}, "eula.en", "\x93" "Caf\xE9\x94 \x80\r\n", "“Café” €\r\n"},
      {"ja", {"licence", "--lang", "en"}, "eula.en", "\x93" "Caf\xE9\x94 \x80\r\n", "“Café” €\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.systemLanguage) + " " + c.file);
    Machine m;
    Machine::licenceLanguage = c.systemLanguage[0] == 'j' ? +[] { return "ja"; } : +[] { return "en"; };
    if (!c.bytes.empty())
      m.programDirectory.write(c.file, c.bytes);
    RecordingConsole console;
    EXPECT_EQ(CliBench::run(m, console, c.arguments), 0);
    EXPECT_EQ(console.output().rfind(c.start, 0), 0u) << console.output().substr(0, 80);
  }
}

TEST(CliRules, ListShowsWhatTheSelectMediaPageOffers) {
  Machine m;
  // A key too small for the page's list is not shown.
  TestSupport::TestDrive small(m.key, 'F');
  m.addKey(small, 300);
  RecordingConsole console;
#ifdef _WIN32
  EXPECT_EQ(CliBench::run(m, console, {"list"}), 0);
  EXPECT_EQ(console.output().rfind(CliBench::keyArgument(m) + "\tUSB key\t7680 MB\t", 0), 0u) << console.output();
  EXPECT_EQ(console.output().find(std::string(1, small.letter()) + ":\t"), std::string::npos) << console.output();
#else
  TestSupport::TestDrive disc(m.key, 'R', "cdrom", "RESCUE_CD");
  EXPECT_EQ(CliBench::run(m, console, {"list"}), 0);
  EXPECT_EQ(console.output(), "E:\tUSB key\t7680 MB\t-\t-\nR:\tCD/DVD\t-\tRESCUE_CD\t-\n");
  RecordingConsole japanese;
  EXPECT_EQ(CliBench::run(m, japanese, {"list", "--lang=ja"}), 0);
  EXPECT_EQ(japanese.output(), "E:\tUSBキー\t7680 MB\t-\t-\nR:\tCD/DVD\t-\tRESCUE_CD\t-\n");
#endif
}

// A letter the page does not offer: our line, then the keys that can be
// used, as list shows them; never the page's message about its button.
TEST(CliRules, AKeyThatIsNotOfferedNamesTheKeysThatAre) {
  Machine m;
  m.key.write("/old.txt", "kept");
  ASSERT_NE(m.keyLetter, 'Q');
  RecordingConsole console;
  std::vector<std::string> arguments = create(m, {"--accept-licence", "--yes"});
  arguments[4] = "Q:";
  EXPECT_EQ(CliBench::run(m, console, arguments), -1);
  const std::string ourLine = formatText(cliText(CliText::NoSuchKey, UiLanguage::English), 'Q');
  const std::string keyLine = CliBench::keyArgument(m) + "\tUSB key\t7680 MB\t";
  const std::string errors = console.errors();
  const std::size_t at = errors.find(ourLine);
  ASSERT_NE(at, std::string::npos) << errors;
  EXPECT_EQ(errors.find(keyLine, at), at + ourLine.size()) << errors;
  EXPECT_EQ(errors.find(StringTable::text(Text::NoKey, UiLanguage::English)), std::string::npos) << errors;
  EXPECT_EQ(console.output(), formatText(cliText(CliText::KeyNotMade, UiLanguage::English), 'Q'));
  expectKeyUntouched(m);
}

// An image the reader refuses: the page's message, then the reader's reason
// as a line of its own.
TEST(CliRules, ARefusedImageGivesItsReasonOnTheNextLine) {
  Machine m;
  m.key.write("/old.txt", "kept");
  RecordingConsole console;
  std::vector<std::string> arguments = create(m, {"--accept-licence", "--yes"});
  arguments[2] = TestSupport::fixturePath("wizard_small.iso");
  EXPECT_EQ(CliBench::run(m, console, arguments), -1);
  const std::string expected = std::string(StringTable::text(Text::ImageDamaged, UiLanguage::English)) +
                               "\nThe file is 2097152 bytes or smaller, too small to be a CD/DVD image.\n";
  EXPECT_NE(console.errors().find(expected), std::string::npos) << console.errors();
  expectKeyUntouched(m);
}

// An image whose names the key cannot take: the page's message naming the
// path, the key not made, and nothing on it changed, for a new key and for
// an image added to one.
TEST(CliRules, AnImageWhoseNamesTheKeyCannotTakeIsRefused) {
  const struct {
    const char* command;
    std::vector<std::string> paths;
    std::string message;
  } cases[] = {
      {"create",
       {"case/Name.txt", "case/name.txt"},
       formatText(StringTable::text(Text::NamesDifferOnlyInCase, UiLanguage::English), "/case/Name.txt",
                  "/case/name.txt")},
      {"add",
       {"docs/aux.txt"},
       formatText(StringTable::text(Text::NameNotForKey, UiLanguage::English), "/docs/aux.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    TestSupport::TempDir images;
    const std::string image = WizardBench::makeNamesImage(images.path() / "names.iso", c.paths);
    Machine m;
    m.key.write("/old.txt", "kept");
    m.key.write("/nwmboot.cfg", "marker");
    RecordingConsole console;
    std::vector<std::string> arguments = create(m, {"--accept-licence", "--yes"});
    arguments[0] = c.command;
    arguments[2] = image;
    EXPECT_EQ(CliBench::run(m, console, arguments), -1);
    EXPECT_NE(console.errors().find(c.message + "\n"), std::string::npos) << console.errors();
    EXPECT_EQ(console.output(), CliBench::keyArgument(m) + " not made\n");
    expectKeyUntouched(m);
    EXPECT_EQ(TestSupport::readWholeFile(m.key.host("/nwmboot.cfg")), "marker");
    EXPECT_FALSE(fs::exists(m.key.host("/" + WizardBench::namesFolder)));
  }
}

} // namespace

TEST(CliRules, HelpAndVersionGoToStandardOutput) {
  Machine m;
  RecordingConsole console;
  EXPECT_EQ(CliBench::run(m, console, {"--help"}), 0);
  EXPECT_EQ(console.errors(), "");
  const std::string help = console.output();
  EXPECT_NE(help.find(cliText(CliText::Usage, UiLanguage::English)), std::string::npos);
  // The shell's completion takes the options from this text: each option
  // the command line reads is named in it.
  for (const char* option : {"create", "add", "list", "licence", "--source", "--key", "--accept-licence", "--yes",
                             "--verify", "--lang", "--progress=plain", "--help", "--version"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(help.find(option), std::string::npos);
  }

  RecordingConsole japanese;
  EXPECT_EQ(CliBench::run(m, japanese, {"--help", "--lang", "ja"}), 0);
  EXPECT_NE(japanese.output().find(cliText(CliText::Usage, UiLanguage::Japanese)), std::string::npos);

  RecordingConsole version;
  EXPECT_EQ(CliBench::run(m, version, {"--version"}), 0);
  EXPECT_TRUE(std::regex_match(version.output(), std::regex("tarnwick-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.output();

  RecordingConsole misused;
  EXPECT_EQ(CliBench::run(m, misused, {"--version", "--key", "F:"}), 2);
  EXPECT_EQ(misused.output(), "");
  EXPECT_TRUE(m.system.format.calls.empty());
}
