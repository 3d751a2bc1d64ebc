#pragma once
// The command line's own texts, in the wizard's two languages. The wizard's
// messages and page texts are not here: they come from the string table and
// the dialogs, as the wizard shows them.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "wizard/ui_language.h"

enum class CliText : int {
  Usage,
  LicenceNotAccepted,
  NoTerminalToConfirm,
  KeyLine,
  KeyWillBeErased,
  ConfirmPrompt,
  NotConfirmed,
  KeyMade,
  KeyNotMade,
  NoSuchKey,
  NoSuchDrive,
  StopHint,
  Verifying,
  Verified,
  Differs,
  ListKey,
  ListDrive,
};

// A printf format where the text carries values; each text says which.
const char* cliText(CliText text, UiLanguage language);

// printf-style formatting into a string.
std::string formatText(const char* format, ...);
std::string formatTextList(const char* format, va_list arguments);
