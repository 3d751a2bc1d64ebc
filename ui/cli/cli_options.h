#pragma once
// What the command line asks for, read from its arguments. Reading them
// decides nothing about keys or sources: a usage error is only an argument
// that is missing, unknown, repeated where it cannot be, or malformed.

#include <string>
#include <vector>

#include "ui/cli/cli_texts.h"
#include "wizard/ui_language.h"

enum class CliCommand { Create, Add, List, Licence, Help, Version };
enum class ProgressStyle { Automatic, Plain };

struct CliOptions {
  CliCommand command = CliCommand::List;
  // An ISO image's path, or a CD/DVD drive as "E:".
  std::string source;
  // The keys' drive letters (upper case), in the order given.
  std::vector<char> keys;
  bool yes = false;
  bool acceptLicence = false;
  bool verify = false;
  // A key above 32999 MB may be made; with --yes, without the question.
  bool largeKey = false;
  UiLanguage language = UiLanguage::English;
  // Whether --lang chose the language; without it the system's is used, as
  // the wizard uses it.
  bool languageChosen = false;
  ProgressStyle progress = ProgressStyle::Automatic;

  // The drive letter of a source given as "E:" (or "E:\", "E:/"); NUL for
  // an image path.
  char sourceDrive() const;
};

// What is wrong with the arguments: a text of the command line and the
// argument, option or value it names, if it names one. The language is known
// only once the arguments are read, so the text is made afterwards.
struct CliUsageError {
  CliText text = CliText::NoCommand;
  std::string value;

  std::string in(UiLanguage language) const;
};

// False with the reason in `error` for a usage error.
bool parseCliOptions(const std::vector<std::string>& arguments, CliOptions& options, CliUsageError& error);

// "E:", "e:", "E:\" or "E:/" as its upper-case letter; NUL for anything else.
char driveLetterOf(const std::string& text);
