/*
 * Finds a text by linear scan; any language but Japanese gets the English one.
 */
#include "wizard/string_table.h"

const char* StringTable::text(uint32_t number, UiLanguage language) {
  for (const StringTableEntry& entry : entries())
    if (entry.number == number)
      return language == UiLanguage::Japanese ? entry.japanese : entry.english;
  return nullptr;
}
