#pragma once
// The command line's own texts, kept with the wizard's messages in
// resources/string_table.json under the numbers below. The wizard's messages
// and page texts are used as the wizard shows them.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "wizard/ui_language.h"

enum class CliText : uint32_t {
  Usage = 200,
  LicenceNotAccepted,
  NoTerminalToConfirm,
  KeyLine,         // the key's letter and size in MB
  KeyWillBeErased, // the key's letter
  ConfirmPrompt,
  NotConfirmed, // the key's letter
  KeyMade,      // result lines on standard output: the key's letter
  KeyNotMade,
  NoSuchKey,   // the letter given
  NoSuchDrive, // the letter given
  StopHint,    // the seconds left to answer
  Verifying,
  Verified,  // files, MB, seconds, MB/s
  Differs,   // the file's path on the key, and why
  ListKey,   // letter, size in MB, label, device
  ListDrive, // letter, label, device
  // Usage errors; those with a value name the argument or option at fault.
  NoCommand,
  UnknownCommand,   // the command given
  NeedsValue,       // the option
  GivenTwice,       // the option, with its value for --key
  KeyNotALetter,    // the value given
  LanguageNotKnown, // the value given
  ProgressNotKnown, // the value given
  UnknownArgument,  // the argument
  IsNeeded,         // the option
  VerifyNeedsImage,
  OnlyMakingCommandsTakeThat,
  // How a file on the key differs from the image's, after Differs.
  KeyFileNotOpened = 260, // the system's text
  KeyFileNotRead,         // the system's text
  ImageFileNotRead,
  ByteDiffers,    // the byte
  KeyFileShorter, // the key's bytes, the image's bytes
  KeyFileLonger,  // the image's bytes
  // --help: what the program does before the usage, and what follows it.
  HelpIntroduction = 271,
  HelpEnd,
  VersionLine, // the version
  // A key above 32999 MB without --large-key: the key's letter.
  LargeKeyNeedsOption = 282,
  // A key of the run that was never started: its letter.
  KeyNotStarted = 293,
};

// A printf format where the text carries values; each text says which.
const char* cliText(CliText text, UiLanguage language);

// printf-style formatting into a string.
std::string formatText(const char* format, ...);
std::string formatTextList(const char* format, va_list arguments);
