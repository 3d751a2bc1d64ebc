// Code page 1252 as Windows reads it: Latin-1 but for the row 0x80-0x9F,
// where it has characters of its own and five holes.
#include "common/base/windows_western_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowsWesternText, TheRowAbove7FAndLatin1) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {"ascii, a NUL and a line end", std::string("A\0b\r\n", 5), std::u16string(u"A\0b\r\n", 5),
       std::string("A\0b\r\n", 5)},
      {"the euro sign starts the row", "\x80", u"\u20AC", "\xE2\x82\xAC"},
      {"curly double quotes", "\x93ok\x94", u"\u201Cok\u201D", "\xE2\x80\x9Cok\xE2\x80\x9D"},
      {"the row's last: Y with diaeresis", "\x9F", u"\u0178", "\xC5\xB8"},
      {"the five holes", "\x81\x8D\x8F\x90\x9D", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"Latin-1 from A0 on", "\xA0\xE9\xFF", u"\u00A0\u00E9\u00FF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowsWestern::toUtf16(c.bytes), c.text);
    EXPECT_EQ(WindowsWestern::toUtf8(c.bytes), c.utf8);
  }
}
