/*
 * Checks two steps: from a language's English name to the definition and licence codes, and from
 * the process's locale to that name. The name table runs on every platform. The locale table
 * changes environment variables through setenv, so it is built only where _WIN32 is not defined;
 * elsewhere the test checks just the letters of the name the system gives. Each locale row sets
 * all its variables first and then asks for both the name and the codes, so both answers have to
 * follow the environment as it is at the call.
 */
#include "platform/locale.h"
#include "wizard/language_codes.h"

#include <gtest/gtest.h>

#include <string>

TEST(LanguageCodes, FromTheLanguagesEnglishName) {
  // Letter case is ignored but the whole name has to match: "gErMaN" gives de, while "Frenc",
  // "Germany" and "Japanese " with its trailing space fall back to en. The licence code leaves en
  // only for Japanese, so French pairs fr with en.
  struct Case {
    const char* name;
    const char* definition;
    const char* licence;
  } cases[] = {
      {"English", "en", "en"}, {"French", "fr", "en"},   {"FRENCH", "fr", "en"},    {"spanish", "es", "en"},
      {"Spanish", "es", "en"}, {"German", "de", "en"},   {"gErMaN", "de", "en"},    {"Italian", "it", "en"},
      {"ITALIAN", "it", "en"}, {"Japanese", "ja", "ja"}, {"JAPANESE", "ja", "ja"},  {"japanese", "ja", "ja"},
      {"Dutch", "en", "en"},   {"dutch", "en", "en"},    {"Germany", "en", "en"},   {"Japan", "en", "en"},
      {"Frenc", "en", "en"},   {"", "en", "en"},         {"Japanese ", "en", "en"},
  };
  for (const auto& c : cases) {
    LanguageCodes codes = LanguageCodes::fromLanguageName(c.name);
    EXPECT_STREQ(codes.definition, c.definition) << '"' << c.name << '"';
    EXPECT_STREQ(codes.licence, c.licence) << '"' << c.name << '"';
  }
  // A null name has to be accepted and to give the same codes as an unknown one.
  LanguageCodes none = LanguageCodes::fromLanguageName(nullptr);
  EXPECT_STREQ(none.definition, "en");
  EXPECT_STREQ(none.licence, "en");
}

#ifndef _WIN32

#include <cstdlib>
#include <optional>

namespace {

// Sets the three locale variables for one test and puts them back after.
class LocaleEnvironment {
public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(names[i]);
      // The text is copied because a later setenv may invalidate the pointer getenv returned.
      // nullopt keeps an unset variable apart from one set to an empty string.
      saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  // Runs however the test body is left, so later tests in this process see the locale they started
  // with.
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i)
      set(names[i], saved[i] ? saved[i]->c_str() : nullptr);
  }
  // A null value removes the variable. The 1 makes setenv replace a value that is already there.
  void set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

private:
  static constexpr const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[3];
};

} // namespace

TEST(LanguageCodes, FromTheLocaleEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* name;
    const char* definition;
    const char* licence;
  } cases[] = {
      {"ja_JP.UTF-8", "de_DE", "fr_FR", "Japanese", "ja", "ja"}, // LC_ALL comes first
      {nullptr, "de_DE@euro", "fr_FR", "German", "de", "en"},    // then LC_MESSAGES
      {"", "", "fr_FR.UTF-8", "French", "fr", "en"},             // empty counts as unset
      {nullptr, nullptr, "es_ES", "Spanish", "es", "en"},
      {nullptr, nullptr, "it_IT.ISO-8859-1", "Italian", "it", "en"},
      {nullptr, nullptr, "en_GB.UTF-8", "English", "en", "en"},
      {nullptr, nullptr, "JA_jp.eucJP", "Japanese", "ja", "ja"},
      {nullptr, nullptr, "japanese", "japanese", "ja", "ja"}, // the C library's alias
      {nullptr, nullptr, "nl_NL.UTF-8", "nl", "en", "en"},
      {nullptr, nullptr, "C", "English", "en", "en"},
      {nullptr, nullptr, "POSIX", "English", "en", "en"},
      {nullptr, nullptr, nullptr, "English", "en", "en"},
  };
  // Has to exist before the first set below, or a row's values would be saved as the originals.
  LocaleEnvironment environment;
  for (const auto& c : cases) {
    environment.set("LC_ALL", c.lcAll);
    environment.set("LC_MESSAGES", c.lcMessages);
    environment.set("LANG", c.lang);
    std::string where = std::string("LANG=") + (c.lang ? c.lang : "(unset)");
    // A locale without a known English name comes back as its language part: nl_NL.UTF-8 gives
    // "nl", which then maps to en for both codes.
    EXPECT_EQ(Platform::systemLanguageName(), c.name) << where;
    LanguageCodes codes = LanguageCodes::ofSystem();
    EXPECT_STREQ(codes.definition, c.definition) << where;
    EXPECT_STREQ(codes.licence, c.licence) << where;
  }
}

#else

// Wine takes the system locale from the Unix environment it was started in;
// whatever that is, the system answers with a language's English name.
TEST(LanguageCodes, SystemGivesAnEnglishLanguageName) {
  std::string name = Platform::systemLanguageName();
  // An empty name would pass the loop below without a single check, so it stops the test here.
  ASSERT_FALSE(name.empty());
  for (char c : name)
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ') << name;
}

#endif
