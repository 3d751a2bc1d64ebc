#pragma once
// The language of the system, by its English name ("English", "Japanese",
// "German", ...), which is what the wizard derives its language codes from.

#include <string>

namespace Platform {

// Windows: the English language name of the system's default locale.
// Elsewhere: the language of the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty ("ja_JP.UTF-8" gives "Japanese"); "English" when none is
// set or the locale is "C" or "POSIX". A language the table does not know is
// given as its code, as the locale names it ("nl" for "nl_NL").
std::string systemLanguageName();

} // namespace Platform
