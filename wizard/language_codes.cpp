#include "wizard/language_codes.h"

#include "common/base/string.h"
#include "platform/locale.h"

namespace {

struct Translation {
  const char* englishName;
  const char* code;
};

// Media definitions carry names and readmes in these languages besides English.
const Translation translations[] = {
    {"french", "fr"}, {"spanish", "es"}, {"german", "de"}, {"italian", "it"}, {"japanese", "ja"},
};

bool sameName(const char* name, const char* lowerCaseName) {
  return Common::istring(Common::string(name)) == Common::istring(Common::string(lowerCaseName));
}

} // namespace

LanguageCodes LanguageCodes::fromLanguageName(const char* englishName) {
  LanguageCodes codes{"en", "en"};
  if (!englishName)
    return codes;
  for (const Translation& translation : translations) {
    if (sameName(englishName, translation.englishName)) {
      codes.definition = translation.code;
      break;
    }
  }
  // Only Japanese has a licence text of its own; the other languages show the
  // English one even where their product names are translated.
  if (sameName(englishName, "japanese"))
    codes.licence = "ja";
  return codes;
}

LanguageCodes LanguageCodes::ofSystem() { return fromLanguageName(Platform::systemLanguageName().c_str()); }
