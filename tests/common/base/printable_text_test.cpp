/*
 * Checks that printableText writes control bytes and backslashes as \x and two upper-case hex
 * digits. Escaping the backslash keeps a literal "\x41" distinct from an escaped byte, and passing
 * the length lets NUL through.
 */
#include "common/base/printable_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableText, ControlCharactersAndBackslashesAreWrittenAsHex) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"red\x1b[31m", "red\\x1B[31m"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1f\x20\x7e\x7f", "\\x1F \x7e\\x7F"},
      // C1 controls are controls too; the Latin-1 letters after them stay.
      {"\x80\x9b\x9f\xa0\xe9", "\\x80\\x9B\\x9F\xa0\xe9"},
      {"a\\x41", "a\\x5Cx41"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Common::printableText(c.in.data(), c.in.size()), c.out) << c.out;
}
