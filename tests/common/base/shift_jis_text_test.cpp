// Code page 932 as Windows reads it: where double-byte characters may start
// and what every byte that is no character becomes.
#include "common/base/shift_jis_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShiftJisText, LeadByteRangesAndSingleBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ascii", "A b\r\n", u"A b\r\n"},
      {"first lead byte", "\x81\x40", u"\u3000"},
      {"last lead byte of the first range", "\x9F\x40", u"\u6A97"},
      {"first lead byte of the second range", "\xE0\x40", u"\u6F3E"},
      {"last lead byte: the extension row FC", "\xFC\x40", u"\u9ADC"},
      {"FD, FE and FF lead nothing: the byte after stands", "\xFD\x40\xFE\x41\xFF\x42", u"\uFFFD@\uFFFDA\uFFFDB"},
      {"80 and A0 are no characters", "\x80\x40\xA0\x41", u"\uFFFD@\uFFFDA"},
      {"half-width katakana, both ends", "\xA1\xDF", u"\uFF61\uFF9F"},
      {"a pair that is no character is one", "\x81\x20x", u"\uFFFDx"},
      {"a lead byte at the end", "x\x93", u"x\uFFFD"},
      {"mixed", "A\x93\xFA\x96\x7B \xB1", u"A\u65E5\u672C \uFF71"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShiftJis::toUtf16(c.bytes), c.text);
  }
}

TEST(ShiftJisText, Utf8CoversOneTwoAndThreeByteForms) {
  // "日本", a half-width katakana, then a byte that is no character.
  EXPECT_EQ(ShiftJis::toUtf8("a\x93\xFA\x96\x7B\xB1\x80"), "a\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB1\xEF\xBF\xBD");
  // The section sign, U+00A7, is one of the few two-byte forms in the page.
  EXPECT_EQ(ShiftJis::toUtf8("\x81\x98"), "\xC2\xA7");
}
