/*
 * Turns the argument list into a CliOptions, or into the first usage error met. The command word
 * is matched first, then one loop reads the remaining arguments in order, and last come the checks
 * that need the whole line, such as a missing source. Values are checked for form only; no drive
 * or file is touched. On failure the options keep what was read before the fault, so a language
 * chosen earlier on the line still decides how the error is worded.
 */
#include "ui/cli/cli_options.h"

#include <algorithm>
#include <cctype>

namespace {

bool commandNamed(const std::string& name, CliCommand& command) {
  static const struct {
    const char* name;
    CliCommand command;
  } commands[] = {{"create", CliCommand::Create},
                  {"add", CliCommand::Add},
                  {"list", CliCommand::List},
                  {"licence", CliCommand::Licence},
                  {"--help", CliCommand::Help},
                  {"-h", CliCommand::Help},
                  {"--version", CliCommand::Version}};
  for (const auto& known : commands)
    if (name == known.name) {
      command = known.command;
      return true;
    }
  return false;
}

// The option an argument gives a value to, "--name value" or "--name=value";
// empty for any other argument.
std::string valuedOption(const std::string& argument) {
  // The "=" is part of the prefix test, so "--keys" is not taken for "--key" and ends as an
  // unknown argument.
  for (const char* name : {"--source", "--key", "--lang", "--progress"}) {
    const std::string option = name;
    if (argument == option || argument.rfind(option + "=", 0) == 0)
      return option;
  }
  return std::string();
}

} // namespace

char driveLetterOf(const std::string& text) {
  // The size is tested before any character is indexed, so an empty or one-character text is
  // refused without reading past its end. "E:\setup.iso" is too long and so counts as a path, not
  // a drive.
  const bool shape = (text.size() == 2 || (text.size() == 3 && (text[2] == '\\' || text[2] == '/'))) && text[1] == ':';
  // The cast keeps bytes above 127 from reaching isalpha as negative values, which is undefined
  // behaviour.
  if (!shape || !std::isalpha(static_cast<unsigned char>(text[0])))
    return '\0';
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

char CliOptions::sourceDrive() const { return driveLetterOf(source); }

std::string CliUsageError::in(UiLanguage language) const { return formatText(cliText(text, language), value.c_str()); }

bool parseCliOptions(const std::vector<std::string>& arguments, CliOptions& options, CliUsageError& error) {
  options = CliOptions();
  if (arguments.empty()) {
    error = {CliText::NoCommand, ""};
    return false;
  }
  if (!commandNamed(arguments[0], options.command)) {
    error = {CliText::UnknownCommand, arguments[0]};
    return false;
  }
  bool sourceGiven = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::string option = valuedOption(argument);
    std::string value;
    if (!option.empty()) {
      if (argument != option) {
        // Skips the name and its "=": for "--key=F:" the option has 5 characters, so the value
        // starts at 6.
        value = argument.substr(option.size() + 1);
      } else if (i + 1 < arguments.size()) {
        // Moves the loop past the value as well, so that it is not read again as an argument of
        // its own.
        value = arguments[++i];
      } else {
        error = {CliText::NeedsValue, option};
        return false;
      }
    }
    if (argument == "--yes") {
      options.yes = true;
    } else if (argument == "--accept-licence") {
      options.acceptLicence = true;
    } else if (argument == "--verify") {
      options.verify = true;
    } else if (argument == "--large-key") {
      options.largeKey = true;
    } else if (option == "--source") {
      if (sourceGiven) {
        error = {CliText::GivenTwice, option};
        return false;
      }
      // Catches "--source=" and an empty quoted argument, which the check for a following argument
      // lets through.
      if (value.empty()) {
        error = {CliText::NeedsValue, option};
        return false;
      }
      sourceGiven = true;
      options.source = value;
    } else if (option == "--key") {
      const char letter = driveLetterOf(value);
      if (!letter) {
        error = {CliText::KeyNotALetter, value};
        return false;
      }
      // Letters are compared after driveLetterOf has made them upper case, so "f:" and "F:\" count
      // as the same key given twice.
      if (std::find(options.keys.begin(), options.keys.end(), letter) != options.keys.end()) {
        error = {CliText::GivenTwice, std::string("--key ") + letter + ":"};
        return false;
      }
      options.keys.push_back(letter);
    } else if (option == "--lang") {
      options.languageChosen = true;
      if (value == "en") {
        options.language = UiLanguage::English;
      } else if (value == "ja") {
        options.language = UiLanguage::Japanese;
      } else {
        error = {CliText::LanguageNotKnown, value};
        return false;
      }
    } else if (option == "--progress") {
      if (value != "plain") {
        error = {CliText::ProgressNotKnown, value};
        return false;
      }
      options.progress = ProgressStyle::Plain;
    } else {
      error = {CliText::UnknownArgument, argument};
      return false;
    }
  }

  // The remaining commands refuse the making options, but --lang and --progress pass with any
  // command.
  const bool makes = options.command == CliCommand::Create || options.command == CliCommand::Add;
  if (makes) {
    if (!sourceGiven) {
      error = {CliText::IsNeeded, "--source"};
      return false;
    }
    if (options.keys.empty()) {
      error = {CliText::IsNeeded, "--key"};
      return false;
    }
    if (options.verify && options.sourceDrive()) {
      error = {CliText::VerifyNeedsImage, ""};
      return false;
    }
  } else if (sourceGiven || !options.keys.empty() || options.yes || options.verify || options.largeKey ||
             options.acceptLicence) {
    error = {CliText::OnlyMakingCommandsTakeThat, ""};
    return false;
  }
  return true;
}
