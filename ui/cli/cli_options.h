#pragma once
// What the command line asks for, read from its arguments. Reading them
// decides nothing about keys or sources: a usage error is only an argument
// that is missing, unknown, repeated where it cannot be, or malformed.

#include <string>
#include <vector>

#include "wizard/ui_language.h"

enum class CliCommand { Create, Add, List, Licence };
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
  UiLanguage language = UiLanguage::English;
  // Whether --lang chose the language; without it the system's is used, as
  // the wizard uses it.
  bool languageChosen = false;
  ProgressStyle progress = ProgressStyle::Automatic;

  // The drive letter of a source given as "E:" (or "E:\", "E:/"); NUL for
  // an image path.
  char sourceDrive() const;
};

// False with the reason in `error` for a usage error.
bool parseCliOptions(const std::vector<std::string>& arguments, CliOptions& options, std::string& error);

// "E:", "e:", "E:\" or "E:/" as its upper-case letter; NUL for anything else.
char driveLetterOf(const std::string& text);
