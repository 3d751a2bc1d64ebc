#include "platform/locale.h"

#include "platform/ascii.h"

#include <cstdlib>

namespace Platform {

namespace {

struct Language {
  const char* code;
  const char* englishName;
};

const Language languages[] = {
    {"en", "English"}, {"fr", "French"},   {"es", "Spanish"}, {"de", "German"},
    {"it", "Italian"}, {"ja", "Japanese"}, {"c", "English"},  {"posix", "English"},
};

// The locale the system's messages follow: the same order of variables the C
// library uses for them.
const char* messagesLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value)
      return value;
  }
  return nullptr;
}

} // namespace

std::string systemLanguageName() {
  const char* locale = messagesLocale();
  if (!locale)
    return "English";
  // "ja_JP.UTF-8@x": the language is what comes before territory, code set
  // and modifier.
  std::string language;
  for (const char* p = locale; *p && *p != '_' && *p != '.' && *p != '@'; ++p)
    language += Ascii::toLower(*p);
  for (const Language& known : languages)
    if (language == known.code)
      return known.englishName;
  return language;
}

} // namespace Platform
