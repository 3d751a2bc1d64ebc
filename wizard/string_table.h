#pragma once
// The program's messages, by string number and language. The texts are kept
// once in resources/string_table.json; the build makes both this table and
// the Windows string table from there.

#include "wizard/ui_language.h"

#include <cstdint>
#include <span>

struct StringTableEntry {
  uint32_t number;
  const char* english;  // UTF-8
  const char* japanese; // UTF-8
};

class StringTable {
public:
  // The UTF-8 text of entry `number` in `language`, or nullptr when the table
  // has no such entry (103, for one, never had a text).
  static const char* text(uint32_t number, UiLanguage language);
  // Every entry, in increasing number order.
  static std::span<const StringTableEntry> entries();
};
