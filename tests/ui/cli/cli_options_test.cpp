// Reading the command line: what it takes, and each way it is misused.
#include "ui/cli/cli_options.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

// One options object and one error object serve all four parses, so the later ones also show that
// a parse starts from the defaults: a value left over from the first would fail the checks after
// the second.
TEST(CliOptions, ReadsEveryOptionInBothForms) {
  CliOptions options;
  CliUsageError error;
  ASSERT_TRUE(parseCliOptions({"create", "--source=d:/x.iso", "--key", "e:", "--key=F:\\", "--yes", "--verify",
                               "--large-key", "--accept-licence", "--lang", "ja", "--progress=plain"},
                              options, error))
      << error.in(UiLanguage::English);
  EXPECT_EQ(options.command, CliCommand::Create);
  EXPECT_EQ(options.source, "d:/x.iso");
  // A drive letter followed by a path is a file, so there is no source drive; the bare "r:" of the
  // next parse gives 'R'.
  EXPECT_EQ(options.sourceDrive(), '\0');
  // Both spellings of --key add to one list, in the order given, and "e:" and "F:\" are each
  // reduced to a capital letter.
  EXPECT_EQ(options.keys, (std::vector<char>{'E', 'F'}));
  EXPECT_TRUE(options.yes);
  EXPECT_TRUE(options.verify);
  EXPECT_TRUE(options.largeKey);
  EXPECT_TRUE(options.acceptLicence);
  EXPECT_EQ(options.language, UiLanguage::Japanese);
  EXPECT_EQ(options.progress, ProgressStyle::Plain);

  ASSERT_TRUE(parseCliOptions({"add", "--source", "r:", "--key", "E:"}, options, error))
      << error.in(UiLanguage::English);
  EXPECT_EQ(options.command, CliCommand::Add);
  EXPECT_EQ(options.sourceDrive(), 'R');
  EXPECT_FALSE(options.yes);
  EXPECT_FALSE(options.largeKey);
  EXPECT_EQ(options.language, UiLanguage::English);
  EXPECT_EQ(options.progress, ProgressStyle::Automatic);

  // Neither --source nor --key is needed here, while --lang is still taken.
  ASSERT_TRUE(parseCliOptions({"list", "--lang=ja"}, options, error)) << error.in(UiLanguage::English);
  EXPECT_EQ(options.command, CliCommand::List);
  ASSERT_TRUE(parseCliOptions({"licence"}, options, error)) << error.in(UiLanguage::English);
  EXPECT_EQ(options.command, CliCommand::Licence);
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong) {
  const struct {
    // The program's name is not part of the arguments, so an empty list stands for a run without a
    // command.
    Arguments arguments;
    const char* error;
  } cases[] = {
      {{}, "no command given"},
      {{"make"}, "unknown command \"make\""},
      {{"create", "--key", "E:"}, "--source is needed"},
      {{"create", "--source", "a.iso"}, "--key is needed"},
      {{"create", "--source"}, "--source needs a value"},
      {{"create", "--source=", "--key", "E:"}, "--source needs a value"},
      {{"create", "--source", "a.iso", "--source", "b.iso", "--key", "E:"}, "--source given twice"},
      {{"create", "--source", "a.iso", "--key", "E"}, "--key takes a drive letter such as E:, not \"E\""},
      {{"create", "--source", "a.iso", "--key", "/dev/simb"},
       "--key takes a drive letter such as E:, not \"/dev/simb\""},
      {{"create", "--source", "a.iso", "--key", "E:", "--key", "e:"}, "--key E: given twice"},
      {{"create", "--source", "a.iso", "--key", "E:", "--lang", "de"}, "--lang takes en or ja, not \"de\""},
      {{"create", "--source", "a.iso", "--key", "E:", "--progress=bar"}, "--progress takes plain, not \"bar\""},
      {{"create", "--source", "a.iso", "--key", "E:", "--force"}, "unknown argument \"--force\""},
      {{"create", "--source", "R:", "--key", "E:", "--verify"},
       "--verify compares the key with an image; a CD/DVD source has none"},
      {{"list", "--key", "E:"},
       "only create and add take --source, --key, --yes, --verify, --large-key and --accept-licence"},
      {{"licence", "--yes"}, "only create and add take --source, --key, --yes, --verify, --large-key and --accept-licence"},
      {{"list", "--large-key"},
       "only create and add take --source, --key, --yes, --verify, --large-key and --accept-licence"},
  };
  // Each case gets fresh objects, so no message can come from the case before. Several cases
  // expect the same text, so a failure prints the arguments to tell them apart.
  for (const auto& c : cases) {
    CliOptions options;
    CliUsageError error;
    EXPECT_FALSE(parseCliOptions(c.arguments, options, error)) << ::testing::PrintToString(c.arguments);
    // The whole message is compared, so a change of wording has to be made in the table too.
    EXPECT_EQ(error.in(UiLanguage::English), c.error) << ::testing::PrintToString(c.arguments);
  }
}

// The accepted form is one letter, a colon and at most one slash of either kind; the result is the
// capital letter.
TEST(CliOptions, DriveLettersInTheirAcceptedForms) {
  EXPECT_EQ(driveLetterOf("e:"), 'E');
  EXPECT_EQ(driveLetterOf("E:\\"), 'E');
  EXPECT_EQ(driveLetterOf("z:/"), 'Z');
  // '\0' means no drive: "E" lacks the colon, "1:" has no letter, and "E:\x" goes on into a path.
  for (const char* notALetter : {"", "E", "EE:", "1:", "E:x", "E:\\x", ":"})
    EXPECT_EQ(driveLetterOf(notALetter), '\0') << notALetter;
}

} // namespace
