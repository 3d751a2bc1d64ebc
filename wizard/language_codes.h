#pragma once
// The two codes that follow the system's language: which translation of a
// product name and readme a media definition is read in, and which licence
// file the licence page shows.

struct LanguageCodes {
  const char* definition; // "en", "fr", "es", "de", "it" or "ja"
  const char* licence;    // "ja" or "en": the suffix of "\eula.ja" / "\eula.en"

  // From the English name of a language ("German", "JAPANESE", ...). Letter
  // case is ignored, since systems report the names capitalised. Any language
  // without a translation of its own reads English.
  static LanguageCodes fromLanguageName(const char* englishName);
  // From the system's language, asked anew on every call.
  static LanguageCodes ofSystem();
};
